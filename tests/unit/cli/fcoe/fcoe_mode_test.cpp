// The fcoe modes over storage-only adapters: the four lists in walk order, the identifiers each
// get accepts back and the statuses of the others, the values of every answer, and the answers
// without a host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/fcoe/fcoe_cmds_processor.h"
#include "cli/modes/fcoe/fcoe_fields.h"
#include "cli/modes/fcoe/fcoe_walk.h"
#include "console_capture.h"
#include "mode_help.h"
#include "text_fields.h"
#include "fcoe_host.h"

namespace skelder::cli {
namespace {

using storage::GetQuery;
using storage::ListQuery;
using testing::Bytes;
using testing::ConsoleCapture;
using testing::FieldValues;
using testing::HelpOf;
using testing::ModeHelp;
using testing::FakeTarget;
using testing::FakeVNPort;

constexpr const char* kStars = "****************************************************\n";

TAMSIN_LUN_INFO Lun(std::uint32_t number, std::uint32_t ext, std::uint64_t capacity, std::uint8_t type,
                    const char* vendor) {
  TAMSIN_LUN_INFO l{};
  l.Version = 2;
  l.ScsiLunNum = number;
  l.ScsiLunNumExt = ext;
  l.Capacity = capacity;
  l.DeviceType = type;
  objects::testing::Put(l.VendorName, vendor);
  objects::testing::Put(l.ProductName, "Volume");
  objects::testing::Put(l.ProductRevision, "0001");
  return l;
}

FakeTarget Target(std::uint32_t number, std::uint8_t last, std::uint16_t state, std::uint32_t lunCount,
                  std::vector<TAMSIN_LUN_INFO> luns) {
  FakeTarget t;
  t.record.Version = 1;
  t.record.ScsiTgtNum = number;
  Bytes(t.record.WWNN, {0x20, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, last});
  Bytes(t.record.WWPN, {0x21, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, last});
  Bytes(t.record.PortID, {0x01, 0x0A, 0x00, 0xEF});
  t.record.PortState = state;
  t.record.LunCount = lunCount;
  t.luns = std::move(luns);
  return t;
}

FakeVNPort VNPort(std::uint8_t last, std::uint8_t type, std::uint32_t state) {
  FakeVNPort v;
  v.record.Version = 2;
  Bytes(v.record.WWNN, {0x10, 0x00, 0x00, 0x0E, 0x1E, 0x50, 0x0A, last});
  Bytes(v.record.WWPN, {0x20, 0x01, 0xAB, 0x00, 0x00, 0x00, 0x00, last});
  Bytes(v.record.ParentWWPN, {0x20, 0x01, 0xAB, 0x00, 0x00, 0x00, 0x00, 0x07});
  Bytes(v.record.FabricName, {0x10, 0x00, 0x00, 0x05, 0x33, 0x48, 0x20, 0x01});
  Bytes(v.record.SwitchName, {0x10, 0x00, 0x00, 0x05, 0x33, 0x48, 0x20, 0x02});
  Bytes(v.record.FcfMAC, {0x00, 0x05, 0x33, 0x48, 0x20, 0x0f});
  v.record.PortFCID = 0x010a00 + last;
  v.record.FabricPriority = 3;
  v.record.KeepAliveTimeout = 8000;
  v.record.PortType = type;
  v.record.PortState = state;
  v.stats.TxFCoEFrames = 11;
  v.stats.TxFCoEBytes = ~std::uint64_t{0};
  v.stats.RxFCoEFrames = ~std::uint64_t{0} - 1;
  v.stats.RxFCoEBytes = 14;
  v.stats.FCCRCErrorFrames = 15;
  v.stats.FCoEDropedFrames = 16;
  return v;
}

class FcoeModeTest : public testing::StorageHostTest {
 protected:
  TAMSIN_FCOE_INFO Port(std::uint16_t function, std::uint32_t npivCount) {
    TAMSIN_FCOE_INFO p = ports_.fcoe;
    p.PciFunctionNum = function;
    p.PhyPortNum = static_cast<std::uint16_t>(function);
    p.NpivCount = npivCount;
    Bytes(p.WWNN, {0x20, 0x00, 0x00, 0x0E, 0x1E, 0x50, 0x0A, 0x02});
    Bytes(p.WWPN, {0x20, 0x01, 0x00, 0x0E, 0x1E, 0x50, 0x0A, static_cast<std::uint8_t>(function)});
    objects::testing::Put(p.FWVersion, "8.59.1.0");
    objects::testing::Put(p.DriverDate, "");
    return p;
  }
  // Handle 5: NPIV ports 0 to 2, 1 failing; port 0 sees three targets (LUNs 5 and 2^32, none,
  // a failing LUN query), port 2 none and its statistics fail. Handle 6, the same WWNN: its one
  // VN port has port 2's WWPN.
  void TwoFunctions() {
    FakeVNPort v0 = VNPort(0x07, 0, 8);
    v0.targets = {Target(0, 0x10, 2, 4, {Lun(5, 0, 1024000, 0, "VEND    "), Lun(0, 1, 1023999, 9, "V<&\xff")}),
                  Target(1, 0x11, 1, 0, {}), Target(2, 0x12, 3, 1, {})};
    v0.targets[2].lunsFail = true;
    FakeVNPort v1 = VNPort(0x09, 1, 8);
    v1.fails = true;
    FakeVNPort v2 = VNPort(0x08, 1, 2);
    v2.statsFail = true;
    FakeVNPort other = VNPort(0x08, 2, 1);
    other.stats.TxFCoEFrames = 99;
    fabric_ = {{5, {v0, v1, v2}}, {6, {other}}};
    AddFcoeAdapter("A", {Port(2, 2), Port(3, 0)});
  }
  std::string List(const ListQuery& query, std::vector<std::string> args, std::uint32_t* status,
                   std::uint32_t output = kOutputText) {
    ConsoleCapture console;
    *status = storage::RunList(*mode_, args, output, query);
    return console.Take();
  }
  std::string Get(const GetQuery& query, std::vector<std::string> args, std::uint32_t* status,
                  std::uint32_t output = kOutputText) {
    ConsoleCapture console;
    *status = storage::RunGet(*mode_, args, output, query);
    return console.Take();
  }

  std::unique_ptr<FCoECmdsProcessor> mode_ = std::make_unique<FCoECmdsProcessor>(nullptr, "fcoe", "-t", "", 0, 0);
};

constexpr const char* kVN07 = "VNPort_20-01-AB-00-00-00-00-07";
constexpr const char* kVN08 = "VNPort_20-01-AB-00-00-00-00-08";
constexpr const char* kT10 = "VNPort_20-01-AB-00-00-00-00-07_Target_21-00-0A-0B-0C-0D-0E-10";

TEST_F(FcoeModeTest, ListsInWalkOrder) {
  TwoFunctions();
  struct Case {
    const ListQuery& query;
    const char* field;
    std::vector<std::string> ids;
  } cases[] = {
      {fcoe::kFcoeList, "FCOE", {"FCoE_20-00-00-0E-1E-50-0A-02", "FCoE_20-00-00-0E-1E-50-0A-02"}},
      {fcoe::kVNPortList, "VNPorts", {kVN07, kVN08, kVN08}},
      {fcoe::kTargetList,
       "Targets",
       {kT10, std::string(kVN07) + "_Target_21-00-0A-0B-0C-0D-0E-11",
        std::string(kVN07) + "_Target_21-00-0A-0B-0C-0D-0E-12"}},
      {fcoe::kLunList, "Luns", {std::string(kT10) + "_LUN_5", std::string(kT10) + "_LUN_4294967296"}},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = List(c.query, {"extra", "words"}, &status);
    EXPECT_EQ(status, kCmdSuccess);
    EXPECT_EQ(FieldValues(text, c.field), c.ids) << text;
    EXPECT_EQ(text.substr(0, 53), kStars);
    EXPECT_EQ(text.substr(53, std::string(c.query.typeName).size() + 2), std::string(c.query.typeName) + ":\n");
  }
}

TEST_F(FcoeModeTest, ListsOfAHelpWordOrWithoutHostWriteNothing) {
  TwoFunctions();
  for (const ListQuery* query : {&fcoe::kFcoeList, &fcoe::kVNPortList, &fcoe::kTargetList, &fcoe::kLunList}) {
    std::uint32_t status = 0;
    EXPECT_EQ(List(*query, {"?"}, &status), "");
    EXPECT_EQ(status, kCmdHelpRequested);
    kit::SetNoHostForTesting(true);
    EXPECT_EQ(List(*query, {}, &status), "");
    EXPECT_EQ(status, kCmdHostNotFound);
    kit::SetNoHostForTesting(false);
  }
}

TEST_F(FcoeModeTest, EmptyHostListsNothing) {
  std::uint32_t status = 99;
  EXPECT_EQ(List(fcoe::kLunList, {}, &status), std::string(kStars) + kStars);
  EXPECT_EQ(status, kCmdSuccess);
}

TEST_F(FcoeModeTest, GetsFindTheirIdentifiersAndRefuseOthers) {
  TwoFunctions();
  const std::string lun5 = std::string(kT10) + "_LUN_5";
  struct Case {
    const GetQuery& query;
    std::vector<std::string> args;
    std::uint32_t status;
  } cases[] = {
      {fcoe::kFcoeInfoGet, {"fcoe_20-00-00-0e-1e-50-0a-02"}, kCmdSuccess},
      {fcoe::kFcoeInfoGet, {"FCoE_20-00-00-0E-1E-50-0A-03"}, kCmdAdapterNotFound},
      {fcoe::kFcoeInfoGet, {"FCoE"}, kCmdAdapterNotFound},
      {fcoe::kFcoeInfoGet, {"FCoE_XYZ"}, kCmdAdapterNotFound},
      {fcoe::kFcoeInfoGet, {"FCoE_20-00-00-0E-1E-50-0A-02 "}, kCmdAdapterNotFound},
      {fcoe::kFcoeInfoGet, {"FCoE_20-0-0-E-1E-50-A-2"}, kCmdAdapterNotFound},
      {fcoe::kFcoeInfoGet, {"FCoX_20-00-00-0E-1E-50-0A-02"}, kCmdInvalidParam},
      {fcoe::kFcoeInfoGet, {"FCoEFCoEFCoEFCoE_20-00-00-0E-1E-50-0A-02"}, kCmdInvalidParam},
      {fcoe::kFcoeInfoGet, {}, kCmdInvalidParam},
      {fcoe::kFcoeInfoGet, {"help"}, kCmdHelpRequested},
      {fcoe::kVNPortInfoGet, {"vnport_20-01-ab-00-00-00-00-08"}, kCmdSuccess},
      {fcoe::kVNPortInfoGet, {"VNPort_20:01:AB:00:00:00:00:08"}, kCmdInvalidParam},
      {fcoe::kVNPortInfoGet, {"VNPort_20-01-AB-00-00-00-00-09"}, kCmdInvalidParam},
      {fcoe::kVNPortInfoGet, {kT10}, kCmdInvalidParam},
      {fcoe::kVNPortInfoGet, {"FCoE_20-00-00-0E-1E-50-0A-02"}, kCmdInvalidParam},
      {fcoe::kVNPortStatsGet, {kVN07}, kCmdSuccess},
      {fcoe::kVNPortStatsGet, {""}, kCmdInvalidParam},
      {fcoe::kTargetInfoGet, {"VNPORT_20-01-ab-00-00-00-00-07_target_21-00-0a-0b-0c-0d-0e-10"}, kCmdSuccess},
      {fcoe::kTargetInfoGet, {kVN07}, kCmdInvalidParam},
      {fcoe::kTargetInfoGet, {std::string(kT10) + "x"}, kCmdInvalidParam},
      {fcoe::kTargetInfoGet, {std::string(kVN07) + "_Target_21-00-0A-0B-0C-0D-0E-13"}, kCmdInvalidParam},
      {fcoe::kLunInfoGet, {lun5}, kCmdSuccess},
      {fcoe::kLunInfoGet, {"vnport_20-01-ab-00-00-00-00-07_target_21-00-0a-0b-0c-0d-0e-10_lun_4294967296"}, kCmdSuccess},
      {fcoe::kLunInfoGet, {std::string(kT10) + "_LUN_05"}, kCmdInvalidParam},
      {fcoe::kLunInfoGet, {std::string(kT10) + "_LUN_+5"}, kCmdInvalidParam},
      {fcoe::kLunInfoGet, {std::string(kT10) + "_LUN_0"}, kCmdInvalidParam},
      {fcoe::kLunInfoGet, {std::string(kT10) + "_LUX_5"}, kCmdInvalidParam},
      {fcoe::kLunInfoGet, {std::string(kVN07) + "_Target_21:00:0A:0B:0C:0D:0E:10_LUN_5"}, kCmdInvalidParam},
      {fcoe::kLunInfoGet, {"?"}, kCmdHelpRequested},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = Get(c.query, c.args, &status);
    EXPECT_EQ(status, c.status) << ::testing::PrintToString(c.args);
    if (c.status == kCmdHelpRequested) {
      EXPECT_EQ(text, "");
      continue;
    }
    const std::string message = c.status == kCmdSuccess           ? "Success"
                                : c.status == kCmdAdapterNotFound ? "Failed, Adapter not found"
                                                                  : "Failed, Invalid parameter";
    EXPECT_EQ(FieldValues(text, "Message"), std::vector<std::string>{message}) << text;
    if (c.status != kCmdSuccess) {
      EXPECT_EQ(text, std::string(kStars) + c.query.answer.typeName + ":\nMessage: " + message + "\n" +
                          c.query.answer.listField + ": " + kStars);
    }
  }
}

TEST_F(FcoeModeTest, GetsWithoutHost) {
  kit::SetNoHostForTesting(true);
  std::uint32_t status = 0;
  const std::string text = Get(fcoe::kVNPortInfoGet, {kVN07}, &status);
  kit::SetNoHostForTesting(false);
  EXPECT_EQ(status, kCmdHostNotFound);
  EXPECT_EQ(FieldValues(text, "Message"), std::vector<std::string>{"Failed, Host not found"});
  // A wrong keyword is found before the host is asked for.
  kit::SetNoHostForTesting(true);
  Get(fcoe::kVNPortInfoGet, {"FCoE_1"}, &status);
  kit::SetNoHostForTesting(false);
  EXPECT_EQ(status, kCmdInvalidParam);
}

TEST_F(FcoeModeTest, FunctionInformation) {
  TwoFunctions();
  std::uint32_t status = 99;
  const std::string text = Get(fcoe::kFcoeInfoGet, {"FCoE_20-00-00-0E-1E-50-0A-02"}, &status);
  EXPECT_EQ(text, std::string(kStars) +
                      "FCoEInformation:\nMessage: Success\nFCOEInfo: FCOEInfoList:\n"
                      "MAC Address: 00:0E:1E:50:0A:02\nMTU: 2500\nFCF Selection: First Received\n"
                      "WWNN: 20-00-00-0E-1E-50-0A-02\nWWPN: 20-01-00-0E-1E-50-0A-02\nDriver Name: zorf\n"
                      "Driver Version: 7.13.1\nDriver Date: \nFirmware Version: 8.59.1.0\n"
                      "Pci Domain Number: 0\nPci Bus Number: 4\nPci Device Number: 0\nPci Function Number: 2\n"
                      "Physical Port Number: 2\nVNPorts: " +
                      kVN07 + "," + kVN08 + ",\n" + kStars);
}

TEST_F(FcoeModeTest, VNPortInformationIsTheFirstMatch) {
  TwoFunctions();
  std::uint32_t status = 99;
  std::string text = Get(fcoe::kVNPortInfoGet, {kVN08}, &status);
  EXPECT_EQ(text, std::string(kStars) +
                      "VNPortInformation:\nMessage: Success\nVNPortInfo: VNPortInfoList:\n"
                      "Port Type: NPIVPort\nPort State: Down\nWW Node Name: 10-00-00-0E-1E-50-0A-08\n"
                      "WW Port Name: 20-01-AB-00-00-00-00-08\nParent WW Port Name: 20-01-AB-00-00-00-00-07\n"
                      "Port FCID: 10a08\nFCF MAC Address: 00:05:33:48:20:0F\n"
                      "Switch Name: 10-00-00-05-33-48-20-02\nFabric Name: 10-00-00-05-33-48-20-01\n"
                      "Fabric Priority: 3\nLink Keep Alive Interval: 8000\nPci Domain Number: 0\n"
                      "Pci Bus Number: 4\nPci Device Number: 0\nPci Function Number: 2\nPhysical Port Number: 2\n"
                      "Targets: \n" +
                      kStars);
  text = Get(fcoe::kVNPortInfoGet, {kVN07}, &status, kOutputXml);
  EXPECT_NE(text.find("<field name=\"Port FCID\">\n<int>68103</int></field>"), std::string::npos) << text;
  text = Get(fcoe::kVNPortInfoGet, {kVN07}, &status);
  EXPECT_EQ(FieldValues(text, "Port Type"), std::vector<std::string>{"NPort"});
  EXPECT_EQ(FieldValues(text, "Port State"), std::vector<std::string>{"Up"});
  EXPECT_EQ(FieldValues(text, "Targets"),
            std::vector<std::string>{std::string(kT10) + "," + kVN07 + "_Target_21-00-0A-0B-0C-0D-0E-11," + kVN07 +
                                     "_Target_21-00-0A-0B-0C-0D-0E-12,"});
}

TEST_F(FcoeModeTest, VNPortStatisticsShowOneAnswer) {
  TwoFunctions();
  std::uint32_t status = 99;
  // Two VN ports share the identifier: the first one's statistics (not read: all 0), once.
  std::string text = Get(fcoe::kVNPortStatsGet, {kVN08}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(text, std::string(kStars) +
                      "VNPortStatistics:\nMessage: Success\nVNPortStats: VNPortStatsList:\n"
                      "Fcoe Transmitted Frames: 0\nFcoe Transmitted Bytes: 0\nFcoe Received Frames: 0\n"
                      "Fcoe Received Bytes: 0\nWrong Fcoe Crc Packets: 0\nFcoe Dropped Frames: 0\n" +
                      kStars);
  text = Get(fcoe::kVNPortStatsGet, {kVN07}, &status);
  EXPECT_NE(text.find("Fcoe Transmitted Frames: 11\nFcoe Transmitted Bytes: 0\n"
                      "Fcoe Received Frames: 18446744073709551614\nFcoe Received Bytes: 14\n"
                      "Wrong Fcoe Crc Packets: 15\nFcoe Dropped Frames: 16\n"),
            std::string::npos)
      << text;
}

TEST_F(FcoeModeTest, TargetInformation) {
  TwoFunctions();
  std::uint32_t status = 99;
  std::string text = Get(fcoe::kTargetInfoGet, {kT10}, &status);
  EXPECT_EQ(text, std::string(kStars) +
                      "TargetInformation:\nMessage: Success\nTargetInfo: TargetInfoList:\n"
                      "Scsi Target Number: 0\nPort State: Up\nTarget Port ID: 01-0A-00-EF\n"
                      "Target Node Name: 20-00-0A-0B-0C-0D-0E-10\nTarget Port Name: 21-00-0A-0B-0C-0D-0E-10\n"
                      "Lun Count: 4\nLuns: " +
                      kT10 + "_LUN_5," + kT10 + "_LUN_4294967296,\n" + kStars);
  struct Case {
    const char* last;
    const char* state;
    const char* luns;
  } cases[] = {{"11", "Down", ""}, {"12", "Down", ""}};
  for (const Case& c : cases) {
    text = Get(fcoe::kTargetInfoGet, {std::string(kVN07) + "_Target_21-00-0A-0B-0C-0D-0E-" + c.last}, &status);
    EXPECT_EQ(FieldValues(text, "Port State"), std::vector<std::string>{c.state});
    EXPECT_EQ(FieldValues(text, "Luns"), std::vector<std::string>{c.luns});
  }
}

TEST_F(FcoeModeTest, LunInformation) {
  TwoFunctions();
  std::uint32_t status = 99;
  std::string text = Get(fcoe::kLunInfoGet, {std::string(kT10) + "_LUN_5"}, &status);
  EXPECT_EQ(text, std::string(kStars) +
                      "LunInformation:\nMessage: Success\nLunInfo: LunInfoList:\nScsi Unit Number: 5\n"
                      "Capacity In MB: 1\nVendor ID: VEND    \nProduct ID: Volume\nProduct Rev Level: 0001\n"
                      "Device Type: Disk\n" +
                      kStars);
  text = Get(fcoe::kLunInfoGet, {std::string(kT10) + "_LUN_4294967296"}, &status, kOutputXml);
  EXPECT_NE(text.find("<field name=\"Scsi Unit Number\">\n<int>4294967296</int></field>"), std::string::npos);
  EXPECT_NE(text.find("<field name=\"Capacity In MB\">\n<int>0</int></field>"), std::string::npos);
  EXPECT_NE(text.find("<string>V&lt;&amp;?</string>"), std::string::npos) << text;
  EXPECT_NE(text.find("<string>Comminucation Device</string>"), std::string::npos);
}

TEST_F(FcoeModeTest, VNPortPositionsEndWithTheDeviceEntries) {
  // A count with all bits set: the positions end with the VN ports the device holds.
  fabric_ = {{5, {VNPort(0x07, 0, 8), VNPort(0x08, 1, 8)}}};
  AddFcoeAdapter("A", {Port(2, 0xFFFFFFFFu)});
  std::uint32_t status = 99;
  EXPECT_EQ(FieldValues(List(fcoe::kVNPortList, {}, &status), "VNPorts"), (std::vector<std::string>{kVN07, kVN08}));
  // NpivCount 0 visits position 0 alone.
  TearDown();
  fabric_ = {{5, {VNPort(0x07, 0, 8), VNPort(0x08, 1, 8)}}};
  AddFcoeAdapter("A", {Port(2, 0)});
  EXPECT_EQ(FieldValues(List(fcoe::kVNPortList, {}, &status), "VNPorts"), std::vector<std::string>{kVN07});
}

TEST_F(FcoeModeTest, IdentifierTextsAndKeywords) {
  TAMSIN_VNPORT_INFO v{};
  Bytes(v.WWPN, {0x20, 0x01, 0xab, 0x00, 0x00, 0x00, 0x00, 0x07});
  TAMSIN_TGT_INFO t{};
  Bytes(t.WWPN, {0x21, 0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x10});
  TAMSIN_LUN_INFO l{};
  l.ScsiLunNumExt = 0xFFFFFFFFu;
  l.ScsiLunNum = 0xFFFFFFFFu;
  EXPECT_EQ(fcoe::FcoeLunId(v, t, l), std::string(kT10) + "_LUN_18446744073709551615");
  struct Case {
    fcoe::FcoeLevel level;
    const char* word;
    bool named;
  } cases[] = {
      {fcoe::FcoeLevel::kFunction, "fcoe", true},
      {fcoe::FcoeLevel::kFunction, "FCoE'x", true},
      {fcoe::FcoeLevel::kFunction, "_FCoE", false},
      {fcoe::FcoeLevel::kVNPort, "VNPort_zz", true},
      {fcoe::FcoeLevel::kTarget, "VNPort_20-01-AB-00-00-00-00_Target_21", false},
      {fcoe::FcoeLevel::kTarget, "VNPort_2-1-AB-0-0-0-0-7_Target_21", true},
      {fcoe::FcoeLevel::kLun, "VNPort_20-01-AB-00-00-00-00-07_Target_21-00-0A-0B-0C-0D-0E-10_LUN", true},
      {fcoe::FcoeLevel::kLun, "VNPort_20-01-AB-00-00-00-00-07_Target_21-00-0A-0B-0C-0D-0E_LUN_1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fcoe::HasFcoeKeywords(c.level, c.word), c.named) << c.word;
}

TEST_F(FcoeModeTest, HelpListsEachMode) {
  struct Case {
    const char* path[2];
    const char* title;
    const char* names;
  } cases[] = {
      {{nullptr, nullptr}, "FCoE", "list help listcli info vnport target lun"},
      {{"info", nullptr}, "port info", "get help getcli"},
      {{"vnport", nullptr}, "FCoE VNPort", "list help listcli info stats"},
      {{"vnport", "stats"}, "FCoE VNPort info", "get help getcli"},
      {{"target", "info"}, "FCoE Target info", "get help getcli"},
      {{"lun", nullptr}, "FCoE Lun", "list help listcli info"},
  };
  for (const Case& c : cases) {
    const ModeHelp help = HelpOf(*mode_, c.path);
    ASSERT_NE(help.mode, nullptr);
    EXPECT_EQ(help.status, kCmdSuccess);
    EXPECT_NE(help.text.find(std::string("commands in the ") + c.title + " command mode."), std::string::npos)
        << help.text;
    EXPECT_EQ(help.names, c.names);
  }
}

}  // namespace
}  // namespace skelder::cli

namespace skelder::cli {
namespace {

// Texts that fill their field are shown whole and end there; FCF selection codes other than 0
// are unknown.
TEST(FcoeFieldsTest, FullTextFieldsAndSelectionCodes) {
  objects::DvFCoEDevice device{objects::WithoutImplementation{}};
  fcoe::FcoePlace place;
  place.device = &device;
  std::memcpy(place.port.DriverName, "sixteen-letters!", 16);
  std::memcpy(place.port.DriverVersion, "7.13.1", 6);
  place.port.FCFSelectionMethod = 1;
  std::string texts;
  for (const kit::FieldValue& f : fcoe::FcoeInfoFields(place)) {
    if (f.name == "Driver Name" || f.name == "Driver Version" || f.name == "FCF Selection") texts += f.text + ";";
    if (f.name == "VNPorts") texts += std::to_string(f.items.size()) + " VN ports";
  }
  EXPECT_EQ(texts, "Unknown;sixteen-letters!;7.13.1;0 VN ports");
}

}  // namespace
}  // namespace skelder::cli
