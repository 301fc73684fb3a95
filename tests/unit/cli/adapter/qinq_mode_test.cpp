// The qinq and portmode commands over adapter objects whose library answers the tests give: what
// the simulated host does not answer (a VLAN table written with 0, 201, 5 or 63, a read-back that
// fails, an adapter of five ports, a port without functions, the firmware tool answering 95).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adapter_list.h"
#include "adapter_port_fixture.h"
#include "cli/cmd_status.h"
#include "cli/modes/port_mode/adapter_port_mode_cmds_processor.h"
#include "cli/modes/qinq/adapter_qinq_cmds_processor.h"
#include "cli/modes/qinq/qinq_staged_file.h"
#include "cli/modes/kit/device_walk.h"
#include "console_capture.h"
#include "test_host.h"
#include "fwtool/front_end.h"
#include "fwtool/tool_status.h"
#include "objects/function/function_entries.h"
#include "platform/host_path.h"
#include "platform/product_data.h"

namespace skelder::cli {
namespace {

using objects::DvObjPtr;
using objects::DvResult;
using testing::AdapterList;
using testing::ConsoleCapture;

// A port of the adapter's location that hands out no function.
class PortWithoutFunctions : public objects::DvPhysicalPort {
 public:
  std::uint32_t GetFunctionCount() override { return 0; }
  DvResult GetPhyPortInfo(objects::DvPhyPortInfo& info) override {
    info = objects::DvPhyPortInfo{};
    info.bus_number = 59;
    return objects::kDvOk;
  }
};

// An adapter whose first port can be made one without functions.
class StandInAdapter : public objects::DvPhysicalAdapter {
 public:
  bool emptyFirstPort = false;
  using objects::DvPhysicalAdapter::GetPhyPort;
  DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port) override {
    if (index == 0 && emptyFirstPort) {
      port = &empty_;
      return 0;
    }
    return objects::DvPhysicalAdapter::GetPhyPort(index, port);
  }

 private:
  PortWithoutFunctions empty_;
};

// The adapter's VLAN table and partition record as the library would keep them.
struct Library {
  VLAN_TABLE table{};
  std::uint32_t partitionFlags = 0;
  std::uint32_t readAnswer = VYKMAPI_OK;
  std::uint32_t writeAnswer = VYKMAPI_REBOOT_REQUIRED;
  bool readFailsAfterWrite = false;
  int writes = 0;
};
Library* gLibrary = nullptr;

std::uint32_t GetPartition(std::uint32_t, NIC_PART_CFG* cfg) {
  cfg->flags = gLibrary->partitionFlags;
  return VYKMAPI_OK;
}
std::uint32_t GetVlans(std::uint32_t, VLAN_TABLE* table) {
  if (gLibrary->readAnswer != VYKMAPI_OK) return gLibrary->readAnswer;
  if (gLibrary->readFailsAfterWrite && gLibrary->writes > 0) return VYKMAPI_LOCK_NIC_FAILED;
  *table = gLibrary->table;
  return VYKMAPI_OK;
}
std::uint32_t SetVlans(std::uint32_t, VLAN_TABLE* table) {
  if (gLibrary->writeAnswer != VYKMAPI_OK && gLibrary->writeAnswer != VYKMAPI_REBOOT_REQUIRED) {
    return gLibrary->writeAnswer;
  }
  ++gLibrary->writes;
  gLibrary->table = *table;
  return gLibrary->writeAnswer;
}

class QinQModeTest : public objects::testing::AdapterPortTest {
 protected:
  QinQModeTest() {
    gLibrary = &library_;
    kit::SetHostForTesting(&host_);
  }
  ~QinQModeTest() override {
    kit::SetHostForTesting(nullptr);
    gLibrary = nullptr;
  }
  void TearDown() override {
    Reset();
    AdapterPortTest::TearDown();
  }
  // No adapter, no staged file, the library as it starts.
  void Reset() {
    host_.adapters.clear();
    standIns_.clear();
    library_ = Library{};
    std::filesystem::remove(StagedPath());
  }
  // A 10G adapter at 0/59/0 with `ports` ports of one network function each.
  StandInAdapter& TenGig(std::uint32_t ports) {
    objects::NicHandleList handles;
    objects::AdapterRecordList records;
    for (std::uint32_t i = 0; i < ports; ++i) {
      handles.push_back(20 + i);
      records.push_back(objects::testing::Function(::kNicTenGig, 59, 0, i));
      nic_.details[20 + i] = objects::testing::Details(ports);
    }
    standIns_.push_back(std::make_unique<StandInAdapter>());
    StandInAdapter& a = *standIns_.back();
    EXPECT_EQ(a.SetIdAndHandles("T", handles, records), objects::kDvOk);
    EXPECT_EQ(a.refresh(objects::kDvRefreshAll), objects::kDvOk);
    host_.adapters.push_back(&a);
    return a;
  }
  std::string Run(kit::CommandBody body, std::vector<std::string> args, std::uint32_t* status) {
    ConsoleCapture console;
    *status = body(mode_, args, kOutputText);
    return console.Take();
  }
  static std::string StagedPath() { return platform::HostPath("/tmp/QinQ_Adapter_0_59_0"); }
  static void Stage(const std::string& lines) {
    std::filesystem::create_directories(platform::HostPath("/tmp"));
    FILE* f = std::fopen(StagedPath().c_str(), "w");
    std::fputs(lines.c_str(), f);
    std::fclose(f);
    std::filesystem::permissions(StagedPath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  Library library_;
  objects::testing::StandIn<objects::FunctionEntries> vlanEntries_{[] {
    objects::FunctionEntries e = objects::Fn();
    e.GetNicPartCfg = GetPartition;
    e.GetVLANTableCfg = GetVlans;
    e.SetVLANTableCfg = SetVlans;
    return e;
  }()};
  AdapterList host_;
  std::vector<std::unique_ptr<StandInAdapter>> standIns_;
  AdapterQinQCmdsProcessor mode_{nullptr, "qinq", "-s", "", 0, 0};
};

constexpr const char* kStagedId = "QinQ_Port_0_VLAN_Mode=1\nQinQ_Port_1_VLAN_Mode=0\nQinQ_Func_0_VLAN_ID=100\n"
                                  "QinQ_Func_0_VLAN_Pool=\nQinQ_Func_1_VLAN_ID=0\nQinQ_Func_1_VLAN_Pool=\n";

TEST_F(QinQModeTest, SetTakesBothWriteAnswersAndKeepsTheFileOnEveryFailure) {
  TenGig(2);
  struct Case {
    std::uint32_t writeAnswer;
    bool readFailsAfterWrite;
    std::uint32_t status;
    const char* message;
    bool removed;
    int writes;
  } cases[] = {
      {VYKMAPI_OK, false, kCmdSuccess, "Message: Success\nMode: Single Function\nReboot Required: true", true, 1},
      {VYKMAPI_REBOOT_REQUIRED, false, kCmdSuccess, "Message: Success\nMode: Single Function\nReboot Required: true",
       true, 1},
      {VYKMAPI_INVALID_PARAMETER, false, kCmdCfgUpdateError, "Reboot Required: false\nMessage: Failed, Cfg Update Error",
       false, 0},
      {VYKMAPI_LOCK_NIC_FAILED, false, kCmdCfgUpdateError, "Reboot Required: false\nMessage: Failed, Cfg Update Error",
       false, 0},
      {VYKMAPI_REBOOT_REQUIRED, true, kCmdReadError, "Reboot Required: false\nMessage: Failed, Cfg Read Error", false,
       1},
  };
  for (const Case& c : cases) {
    library_ = Library{};
    library_.writeAnswer = c.writeAnswer;
    library_.readFailsAfterWrite = c.readFailsAfterWrite;
    Stage(kStagedId);
    std::uint32_t status = 99;
    const std::string out = Run(&AdapterQinQCmdsProcessor::CmdSetCommon, {"Adapter_0_59_0"}, &status);
    EXPECT_EQ(status, c.status) << c.writeAnswer;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(!std::filesystem::exists(StagedPath()), c.removed) << c.writeAnswer;
    EXPECT_EQ(library_.writes, c.writes);
    if (c.writes > 0) {
      EXPECT_EQ(library_.table.port[0].vlan_mode, 1);
      EXPECT_EQ(library_.table.func[0].pvid, 100);
    }
  }
}

// The staged file of a two-port adapter whose ports have the modes given and whose functions 0
// and 1 have the pools given (every other value 0 or empty), in the file's order.
std::string TwoPortFile(int mode0, int mode1, const char* pool0, const char* pool1) {
  std::string text = "QinQ_Flags=0\n";
  for (int f = 0; f < 8; ++f) {
    const std::string at = "QinQ_Func_" + std::to_string(f) + "_VLAN_";
    text += at + "ID=0\n" + at + "Pool=" + (f == 0 ? pool0 : f == 1 ? pool1 : "") + "\n" + at + "Priority=0\n";
  }
  return text + "QinQ_Port_0_VLAN_Mode=" + std::to_string(mode0) + "\nQinQ_Port_1_VLAN_Mode=" + std::to_string(mode1) +
         "\n";
}

// A staging command whose changes the whole file's check refuses leaves the file as it was, byte
// for byte (or, without one, the file created from the adapter's table alone), in either
// partition mode.
TEST_F(QinQModeTest, AStagingCommandTheWholeFilesCheckRefusesLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    std::uint32_t partitionFlags;
    kit::CommandBody body;
    std::vector<std::string> words;
    int mode1;          // port 1's staged mode (port 0: Filtering)
    const char* pool1;  // function 1's staged pool (function 0: 1-200)
  } cases[] = {
      // Port 1 Filtering would put 1-400 in use.
      {"setportcfg, single function", 0, &AdapterQinQCmdsProcessor::CmdSetPortCfgCommon,
       {"Adapter_0_59_0", "1", "-m", "Filtering"}, 0, "150-400"},
      {"setportcfg, partitioned", 1, &AdapterQinQCmdsProcessor::CmdSetPortCfgCommon,
       {"Adapter_0_59_0", "1", "-m", "Filtering"}, 0, "150-400"},
      // A pool of 200 ids (the option's count passes) beside port 1's 150-300: 1-300 in use.
      {"setfunccfg, single function", 0, &AdapterQinQCmdsProcessor::CmdSetFuncCfgCommon,
       {"Adapter_0_59_0", "0", "-l", "1-200"}, 1, "150-300"},
      {"setfunccfg, partitioned", 1, &AdapterQinQCmdsProcessor::CmdSetFuncCfgCommon,
       {"Adapter_0_59_0", "2", "-l", "1-200"}, 1, "150-300"},
  };
  for (const Case& c : cases) {
    const std::string staged = TwoPortFile(1, c.mode1, "1-200", c.pool1);
    for (const bool present : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (present ? ", a file" : ", no file"));
      Reset();
      TenGig(2);
      // The adapter's table holds what the file holds.
      library_.partitionFlags = c.partitionFlags;
      library_.table.port[0].vlan_mode = 1;
      library_.table.port[1].vlan_mode = static_cast<std::uint8_t>(c.mode1);
      VlanBitmap pool0{}, pool1{};
      AsciiToVlanBmap(pool0, "1-200");
      AsciiToVlanBmap(pool1, c.pool1);
      qinq::SetFunctionPool(library_.table.func[0], pool0);
      qinq::SetFunctionPool(library_.table.func[1], pool1);
      if (present) Stage(staged);
      std::uint32_t status = 99;
      const std::string out = Run(c.body, c.words, &status);
      EXPECT_EQ(status, qinq::kTooManyVlanIds) << out;
      EXPECT_EQ(runtime::testing::ReadFile(StagedPath()), staged);
      EXPECT_EQ(library_.writes, 0);
    }
  }
}

TEST_F(QinQModeTest, AdaptersTheTableCannotServe) {
  // The table's read refused (another process holds the adapter): 13 before anything is staged.
  TenGig(2);
  library_.readAnswer = VYKMAPI_LOCK_NIC_FAILED;
  std::uint32_t status = 99;
  std::string out = Run(&AdapterQinQCmdsProcessor::CmdSetFuncCfgCommon, {"Adapter_0_59_0", "0", "-d", "5"}, &status);
  EXPECT_EQ(status, kCmdReadError);
  EXPECT_NE(out.find("Message: Failed, Cfg Read Error"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(StagedPath()));
  Reset();

  // A port without functions has no adapter to show: the failure, with "Adapter Not Found".
  TenGig(2).emptyFirstPort = true;
  out = Run(&AdapterQinQCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, &status);
  EXPECT_EQ(status, kCmdAdapterNotFound);
  EXPECT_EQ(out,
            "****************************************************\nQinQConfiguration:\nMode: Unknown\n"
            "Message: Failed, Adapter Not Found\nQINQ: ****************************************************\n");
  out = Run(&AdapterQinQCmdsProcessor::CmdSetPortCfgCommon, {"Adapter_0_59_0", "0", "-m", "Normal"}, &status);
  EXPECT_EQ(status, kCmdAdapterNotFound);
  EXPECT_FALSE(std::filesystem::exists(StagedPath()));
  Reset();

  // Five ports are more than the table's four: refused before a table is read.
  library_.readAnswer = VYKMAPI_INVALID_PARAMETER;
  TenGig(5);
  out = Run(&AdapterQinQCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, &status);
  EXPECT_EQ(status, kCmdFeatureNotSupported);
  EXPECT_NE(out.find("Message: Failed, Feature Not Supported"), std::string::npos) << out;
  Reset();

  // No host.
  kit::SetNoHostForTesting(true);
  out = Run(&AdapterQinQCmdsProcessor::CmdSetCommon, {"Adapter_0_59_0"}, &status);
  kit::SetNoHostForTesting(false);
  EXPECT_EQ(status, kCmdHostNotFound);
  EXPECT_NE(out.find("Reboot Required: false\nMessage: Failed, Host Not Found"), std::string::npos) << out;
}

TEST_F(QinQModeTest, FourPortsShowTheirFunctions) {
  TenGig(4);
  library_.partitionFlags = 4;
  library_.table.port[3].vlan_mode = 3;
  library_.table.func[5].pvid = 4094;
  std::uint32_t status = 99;
  const std::string out = Run(&AdapterQinQCmdsProcessor::CmdGetCommon, {"Adapter_0_59_0"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_NE(out.find("Mode: Tkmo\n"), std::string::npos);
  EXPECT_NE(out.find("Port Number: 3\nVlan Mode: Normal\n"), std::string::npos);
  EXPECT_NE(out.find("Function Number: 5\nVlan Id: 4094\n"), std::string::npos);
  EXPECT_NE(out.find("Function Number: 7\n"), std::string::npos);
}

// ---- portmode ----

struct ToolAnswers {
  std::uint32_t mode = 0;
  bool readFails = false;
  bool readFailsAfterSet = false;
  std::uint32_t setAnswer = fwtool::kToolOk;
  int sets = 0;
};
ToolAnswers* gTool = nullptr;

std::uint32_t ToolShow(std::uint32_t, std::uint32_t* value) {
  if (gTool->readFails || (gTool->readFailsAfterSet && gTool->sets > 0)) return 1;
  *value = gTool->mode;
  return 0;
}
bool ToolSet(bool, std::uint32_t, std::uint32_t value) {
  if (!fwtool::ToolSucceeded(gTool->setAnswer)) return false;
  ++gTool->sets;
  gTool->mode = value;
  return true;
}

class PortModeModeTest : public QinQModeTest {
 protected:
  PortModeModeTest() { gTool = &tool_; }
  ~PortModeModeTest() override { gTool = nullptr; }
  // The port-mode board A (2x40, 4x10) of the current family at 0/94/0.
  void BoardA() {
    VYK_ADAPTER_INFO r = objects::testing::Function(::kNicCurrent, 94, 0, 0);
    r.vendor_id = product::kMakerVendorId;
    r.subsys_vendor_id = product::kMakerVendorId;
    r.device_id = product::kPortModeDeviceListA[0];
    r.subsys_id = product::kPortModeSubsystemIdA;
    nic_.details[30] = objects::testing::Details(2);
    standIns_.push_back(std::make_unique<StandInAdapter>());
    StandInAdapter& a = *standIns_.back();
    EXPECT_EQ(a.SetIdAndHandles("C", {30}, {r}), objects::kDvOk);
    EXPECT_EQ(a.refresh(objects::kDvRefreshAll), objects::kDvOk);
    host_.adapters.push_back(&a);
  }
  std::string Set(const std::string& value, std::uint32_t* status) {
    ConsoleCapture console;
    std::vector<std::string> args = {"Adapter_0_94_0", "PortMode", value};
    *status = AdapterPortModeCmdsProcessor::CmdSetCommon(portMode_, args, kOutputText);
    return console.Take();
  }

  ToolAnswers tool_;
  objects::testing::StandIn<objects::FirmwareToolEntries> toolEntries_{[] {
    objects::FirmwareToolEntries e = objects::LibraryEntries<objects::FirmwareToolEntries>();
    e.GetNvmCfgOptionByNumber = ToolShow;
    e.SetNvmCfgOptionByNumber = ToolSet;
    return e;
  }()};
  AdapterPortModeCmdsProcessor portMode_{nullptr, "portmode", "-s", "", 0, 0};
};

TEST_F(PortModeModeTest, TheToolsAnswers) {
  BoardA();
  struct Case {
    std::uint32_t setAnswer;
    bool readFailsAfterSet;
    std::uint32_t status;
    const char* answer;
  } cases[] = {
      {fwtool::kToolOk, false, kCmdSuccess, "Message: Success\nReboot Required: true\n"},
      {fwtool::kToolRebootRequired, false, kCmdSuccess, "Message: Success\nReboot Required: true\n"},
      {fwtool::kToolNvramWriteError, false, kCmdAdvParamError,
       "Reboot Required: false\nMessage: Failed, Port Mode Adv Params Error\n"},
      {fwtool::kToolOk, true, kCmdAdvParamError, "Reboot Required: false\nMessage: Failed, Port Mode Adv Params Error\n"},
  };
  for (const Case& c : cases) {
    tool_ = ToolAnswers{};
    tool_.setAnswer = c.setAnswer;
    tool_.readFailsAfterSet = c.readFailsAfterSet;
    std::uint32_t status = 99;
    const std::string out = Set("4x10", &status);
    EXPECT_EQ(status, c.status) << c.setAnswer;
    EXPECT_NE(out.find(c.answer), std::string::npos) << out;
    if (c.status == kCmdSuccess) {
      EXPECT_NE(out.find("Current Value: 4x10\n"), std::string::npos) << out;
    }
  }
  // The value already current writes nothing and answers as a change.
  tool_ = ToolAnswers{};
  std::uint32_t status = 99;
  EXPECT_NE(Set("2x40", &status).find("Message: Success\nReboot Required: true\n"), std::string::npos);
  EXPECT_EQ(tool_.sets, 0);
}

TEST(PortModeParamsTest, NamesWithBlanksAreTypedAndShownWithUnderscores) {
  objects::PlorNicParam mode;
  mode.ParamName = "PortMode";
  mode.ParamDesc = "Port Mode";
  mode.Type = 1;
  mode.EnumValues = {0, 3, 11};
  mode.EnumNames = {"2 x 40", "4x10", "1x40"};
  mode.EnumCurrentValue = 0;
  objects::PlorNicParam speed = mode;
  speed.ParamName = "Speed";
  objects::PlorNicParam number = mode;
  number.ParamName = "Number";
  number.Type = 0;
  struct Case {
    std::vector<std::string> words;
    std::uint32_t status;
    std::uint32_t current;
  } cases[] = {
      {{"A", "PortMode", "4x10"}, kCmdSuccess, 3},
      {{"A", "PortMode", "2_x_40", "more"}, kCmdSuccess, 0},
      {{"A", "PortMode", "2 x 40"}, kCmdInvalidParam, 11},
      {{"A", "PortMode", "4X10"}, kCmdInvalidParam, 11},
      {{"A", "portmode", "4x10"}, kCmdInvalidParam, 11},
      {{"A", "PortMode", "4x25"}, kCmdInvalidParam, 11},
      {{"A", "Speed", "4x10"}, kCmdInvalidParam, 11},   // another enumeration
      {{"A", "Number", "4x10"}, kCmdInvalidParam, 11},  // not an enumeration
      {{"A", "PortMode"}, kCmdInvalidParam, 11},
      {{"A"}, kCmdInvalidParam, 11},
  };
  for (const Case& c : cases) {
    objects::PlorNicParamList params = {speed, number, mode};
    params[2].EnumCurrentValue = 11;
    EXPECT_EQ(AdapterPortModeCmdsProcessor::UpdatePortModeParams(c.words, params), c.status) << c.words.size();
    EXPECT_EQ(params[2].EnumCurrentValue, c.current);
    EXPECT_EQ(params[0].EnumCurrentValue, 0u);
  }
  const kit::FieldList fields = AdapterPortModeCmdsProcessor::PortModeFields(mode);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[2].text, "2_x_40,4x10,1x40");
  EXPECT_EQ(fields[3].text, "2_x_40");
  mode.EnumCurrentValue = 7;
  EXPECT_EQ(AdapterPortModeCmdsProcessor::PortModeFields(mode)[3].text, "");
  mode.EnumNames.clear();
  mode.EnumValues.clear();
  EXPECT_EQ(AdapterPortModeCmdsProcessor::PortModeFields(mode)[2].text, "");
}

}  // namespace
}  // namespace skelder::cli
