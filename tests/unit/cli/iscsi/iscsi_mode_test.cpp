// The iscsi modes over storage-only adapters: the four lists and their address and name rules,
// the identifiers each get accepts back and the statuses of the others, the values of every
// answer, and the answers without a host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi/iscsi_cmds_processor.h"
#include "cli/modes/iscsi/iscsi_commands.h"
#include "cli/modes/iscsi/iscsi_walk.h"
#include "console_capture.h"
#include "mode_help.h"
#include "text_fields.h"
#include "iscsi_host.h"

namespace skelder::cli {
namespace {

using testing::Bytes;
using testing::ConsoleCapture;
using testing::FieldValues;
using testing::HelpOf;
using testing::ModeHelp;
using testing::FakeIscsiPort;

constexpr const char* kStars = "****************************************************\n";
// A 64-bit session id whose low half is 1 (4294967297). Code that kept 32 bits would see 1, so
// names and lookups built on it show that the full width survives.
constexpr std::uint64_t kHigh = (std::uint64_t{1} << 32) + 1;

ORLAN_ISCSI_PORTAL V4Portal(std::initializer_list<std::uint8_t> address) {
  ORLAN_ISCSI_PORTAL p{};
  p.Version = 1;
  p.IsIPv4 = 1;
  Bytes(p.IPv4Addr, address);
  p.IPv4PortNum = 3260;
  return p;
}
// With last 0 the record has neither address nor port and is not marked IPv4; the lists then name
// it by an all-zero IPv6 address (kZero6). Another value gives an FE:80 address ending in that
// byte.
ORLAN_ISCSI_PORTAL V6Portal(std::uint8_t last) {
  ORLAN_ISCSI_PORTAL p{};
  p.Version = 1;
  if (last != 0) Bytes(p.IPv6Addr, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, last});
  p.IPv6PortNum = last != 0 ? 3260 : 0;
  return p;
}
// Switches not set here stay zero and print as Disabled, such as Immediate Data. The address kinds
// of initiator and target are separate fields, so a test can turn one end to IPv6 by itself.
ORLAN_SESS_INFO Session(std::uint64_t unique, std::initializer_list<std::uint8_t> initiator, const char* target,
                        std::initializer_list<std::uint8_t> targetAddress, std::uint8_t state) {
  ORLAN_SESS_INFO s{};
  s.Version = 1;
  s.SessionUnique = unique;
  s.SessionState = state;
  s.InitIsIPv4 = 1;
  Bytes(s.InitIPv4Addr, initiator);
  s.TgtIsIPv4 = 1;
  Bytes(s.TgtIPv4Addr, targetAddress);
  objects::testing::Put(s.TargetName, target);
  s.InitialR2T = 1;
  s.DataPDUInOrder = 1;
  s.MaxOutstandingR2T = 1;
  s.FirstBurstLength = 65536;
  s.ErrorRecoveryLevel = 2;
  s.ConnID = kHigh + 4;
  return s;
}
// The MAC ends in the ScsiTgtNum, so number 9 answers as 00:0E:1E:00:00:09 and shows which record
// was picked. The cast keeps the low byte, so numbers must stay below 256 to be told apart.
ORLAN_TGT_INFO Target(std::uint32_t number, const char* name, std::initializer_list<std::uint8_t> address,
                      std::uint32_t lunCount) {
  ORLAN_TGT_INFO t{};
  t.Version = 1;
  t.ScsiTgtNum = number;
  objects::testing::Put(t.TargetName, name);
  Bytes(t.MAC, {0x00, 0x0e, 0x1e, 0x00, 0x00, static_cast<std::uint8_t>(number)});
  Bytes(t.IPv4Addr, address);
  t.LunCount = lunCount;
  return t;
}
// The LUN number is made of two halves, with ext as the upper 32 bits: number 0 and ext 1 give
// 4294967296. The capacity is 2^40 bytes.
ORLAN_LUN_INFO Lun(std::uint32_t number, std::uint32_t ext, const char* vendor) {
  ORLAN_LUN_INFO l{};
  l.Version = 2;
  l.ScsiLunNum = number;
  l.ScsiLunNumExt = ext;
  l.Capacity = 1099511627776ULL;
  objects::testing::Put(l.VendorName, vendor);
  return l;
}

class IscsiModeTest : public testing::IscsiHostTest {
 protected:
  // Describes one PCI function. The last MAC byte ends its iSCSI_ name, so two ports given the
  // same macLast share a name. The function number doubles as the physical port number.
  ORLAN_PHY_PORT_INFO Port(std::uint16_t function, std::uint8_t macLast, std::uint16_t deviceId) {
    ORLAN_PHY_PORT_INFO p = ports_.iscsi;
    p.PciFunctionNum = function;
    p.PhyPortNum = function;
    p.DeviceID = deviceId;
    p.MAC[5] = macLast;
    objects::testing::Put(p.FWVersion, "8.59.1.0");
    return p;
  }
  // Handle 5: portals 10.0.0.1 and an address-less one; three sessions (one of another
  // initiator address, one IPv6 initiator with an IPv4 target); targets with one ScsiTgtNum
  // twice. Handle 6, the same MAC: portal 10.0.0.12 with one session. Handle 7: an IPv6 portal
  // without sessions.
  void ThreeFunctions() {
    FakeIscsiPort a;
    a.portals = {V4Portal({10, 0, 0, 1}), V6Portal(0)};
    // Built as an IPv4 session, then its initiator is switched to IPv6 while the target end stays
    // IPv4. The new address equals the portal of handle 7, yet that portal does not get the
    // session: matching stays within one device.
    ORLAN_SESS_INFO mixed = Session(7, {0, 0, 0, 0}, "iqn.t2", {10, 0, 1, 12}, 64);
    mixed.InitIsIPv4 = 0;
    Bytes(mixed.InitIPv6Addr, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01});
    a.sessions = {Session(kHigh, {10, 0, 0, 1}, "iqn.t0<&\x01", {10, 0, 1, 10}, 2),
                  Session(kHigh + 1, {10, 0, 0, 9}, "iqn.t1", {10, 0, 1, 11}, 3), mixed};
    a.targets = {Target(0, "iqn.t0<&\x01", {10, 0, 1, 10}, 4), Target(1, "iqn.t1", {10, 0, 1, 99}, 1),
                 Target(0, "iqn.t0<&\x01", {10, 0, 1, 10}, 2)};
    a.luns = {{0, {Lun(0, 0, "V<&\x02"), Lun(0, 1, "BIG")}}, {1, {Lun(3, 0, "X")}}};
    FakeIscsiPort b;
    b.portals = {V4Portal({10, 0, 0, 12})};
    b.sessions = {Session(5, {10, 0, 0, 12}, "iqn.t5", {10, 0, 2, 1}, 1)};
    b.targets = {Target(3, "iqn.t5", {10, 0, 2, 1}, 1)};
    b.luns = {{3, {Lun(5, 0, "FIVE")}}};
    FakeIscsiPort c;
    c.portals = {V6Portal(1)};
    // The keys must follow the record order below: AddIscsiAdapter numbers the handles 5, 6, 7 and
    // refreshes at once, so the fake host has to be filled before that call.
    iscsi_ = {{5, a}, {6, b}, {7, c}};
    AddIscsiAdapter("A", {Port(2, 0x02, 0x0a), Port(3, 0x02, 0x1234), Port(4, 0x04, 0x8084)});
  }
  std::string List(const storage::ListQuery& query, std::uint32_t* status, std::vector<std::string> args = {}) {
    ConsoleCapture console;
    *status = storage::RunList(*mode_, args, kOutputText, query);
    return console.Take();
  }
  std::string Get(const storage::GetQuery& query, std::vector<std::string> args, std::uint32_t* status,
                  std::uint32_t output = kOutputText) {
    ConsoleCapture console;
    *status = storage::RunGet(*mode_, args, output, query);
    return console.Take();
  }

  std::unique_ptr<ISCSICmdsProcessor> mode_ = std::make_unique<ISCSICmdsProcessor>(nullptr, "iscsi", "-t", "", 0, 0);
};

constexpr const char* kZero6 = "Portal_00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00";
constexpr const char* kFe80 = "Portal_FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01";

// Functions are walked in handle order, then the portals of each, then the sessions. The target
// list pairs a portal with every session of its device: handle 5 gives 2 portals times 3 sessions,
// handle 6 gives 1 and handle 7 none, so 7 names. The iSCSI list does not merge the two functions
// that share a MAC.
TEST_F(IscsiModeTest, ListsInWalkOrder) {
  ThreeFunctions();
  const std::string h = std::to_string(kHigh);
  const std::string h1 = std::to_string(kHigh + 1);
  struct Case {
    const storage::ListQuery& query;
    const char* field;
    std::vector<std::string> ids;
  } cases[] = {
      {iscsi::kIscsiList, "Iscsi", {"iSCSI_00:0E:1E:50:0A:02", "iSCSI_00:0E:1E:50:0A:02", "iSCSI_00:0E:1E:50:0A:04"}},
      {iscsi::kPortalList, "Portals", {"Portal_10.0.0.1", "Portal_10.0.0.12", kFe80}},
      {iscsi::kTargetList,
       "Targets",
       {"Portal_10.0.0.1_Target_SID_" + h, "Portal_10.0.0.1_Target_SID_" + h1, "Portal_10.0.0.1_Target_SID_7",
        std::string(kZero6) + "_Target_SID_" + h, std::string(kZero6) + "_Target_SID_" + h1,
        std::string(kZero6) + "_Target_SID_7", "Portal_10.0.0.12_Target_SID_5"}},
      // The first session's target twice (two records of its name and address), the LUNs of the
      // first ScsiTgtNum each time; the others belong to no portal or target.
      {iscsi::kLunList,
       "Luns",
       {"Portal_10.0.0.1_Target_SID_" + h + "_LUN_0", "Portal_10.0.0.1_Target_SID_" + h + "_LUN_4294967296",
        "Portal_10.0.0.1_Target_SID_" + h + "_LUN_0", "Portal_10.0.0.1_Target_SID_" + h + "_LUN_4294967296",
        "Portal_10.0.0.12_Target_SID_5_LUN_5"}},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = List(c.query, &status, {"word"});
    EXPECT_EQ(status, kCmdSuccess);
    EXPECT_EQ(FieldValues(text, c.field), c.ids) << text;
  }
}

TEST_F(IscsiModeTest, ListsOfAHelpWordOrWithoutHostWriteNothing) {
  for (const storage::ListQuery* query : {&iscsi::kIscsiList, &iscsi::kPortalList, &iscsi::kTargetList, &iscsi::kLunList}) {
    std::uint32_t status = 0;
    EXPECT_EQ(List(*query, &status, {"-h"}), "");
    EXPECT_EQ(status, kCmdHelpRequested);
    // The no-host switch is global state, so it goes back to false before the next call. The last
    // list then runs with a host but no adapters and prints an empty frame.
    kit::SetNoHostForTesting(true);
    EXPECT_EQ(List(*query, &status), "");
    kit::SetNoHostForTesting(false);
    EXPECT_EQ(status, kCmdHostNotFound);
    EXPECT_EQ(List(*query, &status), std::string(kStars) + kStars);
  }
}

// The status depends on the kind of get. For iSCSI names a leading quote is kCmdInvalidParam,
// while a missing or differently written address is kCmdAdapterNotFound. Target get answers
// kCmdInvalidParam for malformed and unknown ids alike. LUN get names the level that was missing:
// portal, session, target or LUN.
TEST_F(IscsiModeTest, GetStatuses) {
  ThreeFunctions();
  const std::string t = "Portal_10.0.0.1_Target_SID_" + std::to_string(kHigh);
  // Letter case matters by kind: lower-case iscsi_ and portal_ names are found, but a lower-case
  // target or LUN id is refused at lookup, although ReadTargetId itself accepts other letter
  // cases.
  struct Case {
    const storage::GetQuery& query;
    std::vector<std::string> args;
    std::uint32_t status;
  } cases[] = {
      {iscsi::kIscsiInfoGet, {"iscsi_00:0e:1e:50:0a:02"}, kCmdSuccess},
      {iscsi::kIscsiInfoGet, {"iSCSI"}, kCmdAdapterNotFound},
      {iscsi::kIscsiInfoGet, {"iSCSI_00-0E-1E-50-0A-02"}, kCmdAdapterNotFound},
      {iscsi::kIscsiInfoGet, {"iSCSI_0:E:1E:50:A:2"}, kCmdAdapterNotFound},
      {iscsi::kIscsiInfoGet, {"iSCSI_00:0E:1E:50:0A:02 "}, kCmdAdapterNotFound},
      {iscsi::kIscsiInfoGet, {"iSCSIiSCSIiSCSIiSCSI_00:0E:1E:50:0A:02"}, kCmdInvalidParam},
      {iscsi::kIscsiInfoGet, {"'iSCSI_00:0E:1E:50:0A:02"}, kCmdInvalidParam},
      {iscsi::kIscsiInfoGet, {}, kCmdInvalidParam},
      {iscsi::kPortalInfoGet, {"portal_10.0.0.12"}, kCmdSuccess},
      {iscsi::kPortalInfoGet, {"portal_fe:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01"}, kCmdSuccess},
      {iscsi::kPortalInfoGet, {kZero6}, kCmdSuccess},
      {iscsi::kPortalInfoGet, {"Portal_010.0.0.1"}, kCmdInvalidParam},
      {iscsi::kPortalInfoGet, {"Portal_10.0.0.1x"}, kCmdInvalidParam},
      {iscsi::kPortalInfoGet, {"iSCSI_00:0E:1E:50:0A:02"}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {t}, kCmdSuccess},
      {iscsi::kTargetInfoGet, {t + "xyz"}, kCmdSuccess},
      {iscsi::kTargetInfoGet, {"portal_10.0.0.1_target_sid_" + std::to_string(kHigh)}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.12_Target_SID_5"}, kCmdSuccess},
      // An address byte past 255 is no byte (268 read as 12 in its low bits).
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.268_Target_SID_5"}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_5"}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_"}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID"}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_99"}, kCmdInvalidParam},
      // A SID past 64 bits is no number (it would read as the largest one).
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_18446744073709551616"}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_-1"}, kCmdInvalidParam},
      // The session of another initiator address is named by its SID on the portal's device.
      {iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_" + std::to_string(kHigh + 1)}, kCmdSuccess},
      {iscsi::kTargetInfoGet, {std::string(kZero6) + "_Target_SID_7"}, kCmdInvalidParam},
      {iscsi::kTargetInfoGet, {std::string(kFe80) + "_Target_SID_7"}, kCmdInvalidParam},
      {iscsi::kLunInfoGet, {t + "_LUN_0"}, kCmdSuccess},
      {iscsi::kLunInfoGet, {t + "_LUN_4294967296"}, kCmdSuccess},
      {iscsi::kLunInfoGet, {"Portal_10.0.0.12_Target_SID_5_LUN_5"}, kCmdSuccess},
      {iscsi::kLunInfoGet, {"portal_10.0.0.1_target_sid_5_lun_0"}, kCmdPortalNotFound},
      {iscsi::kLunInfoGet, {"Portal_10.0.0.2_Target_SID_5_LUN_0"}, kCmdPortalNotFound},
      {iscsi::kLunInfoGet, {std::string(kZero6) + "_Target_SID_7_LUN_0"}, kCmdPortalNotFound},
      {iscsi::kLunInfoGet, {"Portal_10.0.0.1_Target_SID_" + std::to_string(kHigh + 1) + "_LUN_3"}, kCmdSessionNotFound},
      {iscsi::kLunInfoGet, {"Portal_10.0.0.1_Target_SID_5_LUN_5"}, kCmdSessionNotFound},
      {iscsi::kLunInfoGet, {t + "_LUN_1"}, kCmdLunNotFound},
      {iscsi::kLunInfoGet, {t + "_LUN_18446744073709551616"}, kCmdInvalidParam},
      {iscsi::kLunInfoGet, {t + "_LUN"}, kCmdInvalidParam},
      {iscsi::kLunInfoGet, {t}, kCmdInvalidParam},
      {iscsi::kLunInfoGet, {"help"}, kCmdHelpRequested},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = Get(c.query, c.args, &status);
    EXPECT_EQ(status, c.status) << ::testing::PrintToString(c.args);
    if (c.status == kCmdHelpRequested) {
      EXPECT_EQ(text, "");
    }
    if (c.status != kCmdSuccess && c.status != kCmdHelpRequested) {
      // A failed get still prints the whole frame: the type name, the message for the status and a
      // list field without entries. The expected text is taken from the query, so rewording a
      // message does not break this check.
      EXPECT_EQ(text, std::string(kStars) + c.query.answer.typeName + ":\nMessage: " + c.query.answer.texts.Text(c.status) +
                          "\n" + c.query.answer.listField + ": " + kStars);
    }
  }
}

// Takes one valid LUN id and breaks one level of the data beneath it at a time, undoing the
// previous break first, so each status has a single cause.
TEST_F(IscsiModeTest, LunStatusesOfEachMissingLevel) {
  ThreeFunctions();
  const std::string t = "Portal_10.0.0.12_Target_SID_5_LUN_5";
  std::uint32_t status = 0;
  iscsi_[6].targets[0].IPv4Addr[3] = 9;  // the target's address no longer the session's
  // The adapter is built anew so that its refresh picks up the change to iscsi_. The test
  // framework calls TearDown once more at the end, so it has to bear repeated calls.
  TearDown();
  AddIscsiAdapter("A", {Port(2, 0x02, 0x0a), Port(3, 0x02, 0x1234)});
  Get(iscsi::kLunInfoGet, {t}, &status);
  EXPECT_EQ(status, kCmdTargetNotFound);
  TearDown();
  iscsi_[6].targets[0].IPv4Addr[3] = 1;
  // A failing target query is answered like a target that does not match.
  iscsi_[6].targetsFail = true;
  AddIscsiAdapter("A", {Port(2, 0x02, 0x0a), Port(3, 0x02, 0x1234)});
  Get(iscsi::kLunInfoGet, {t}, &status);
  EXPECT_EQ(status, kCmdTargetNotFound);
  TearDown();
  iscsi_[6].targetsFail = false;
  // Without an entry for target 3 the fake LUN call fails, and that too is answered as LUN not
  // found.
  iscsi_[6].luns.clear();
  AddIscsiAdapter("A", {Port(2, 0x02, 0x0a), Port(3, 0x02, 0x1234)});
  const std::string text = Get(iscsi::kLunInfoGet, {t}, &status);
  EXPECT_EQ(status, kCmdLunNotFound);
  EXPECT_EQ(FieldValues(text, "Message"), std::vector<std::string>{"Failed, iSCSI LUN not found"});
  // A portal without a device object.
  iscsi::IscsiPlace place;
  kit::FieldList fields;
  // Calls the inner step directly with an empty place, which gives a status of its own, apart from
  // the portal, session, target and LUN ones.
  EXPECT_EQ(iscsi::LunOfPortal(place, iscsi::IscsiReference{5, 5}, nullptr, fields), kCmdFunctionNotFound);
}

TEST_F(IscsiModeTest, GetsWithoutHost) {
  for (const storage::GetQuery* query : {&iscsi::kIscsiInfoGet, &iscsi::kPortalInfoGet, &iscsi::kLunInfoGet}) {
    kit::SetNoHostForTesting(true);
    std::uint32_t status = 0;
    // iSCSI_1 and Portal_1 hold no complete address, yet the answer is kCmdHostNotFound: a missing
    // host is reported before the address is judged.
    const std::string valid = query == &iscsi::kIscsiInfoGet    ? "iSCSI_1"
                              : query == &iscsi::kPortalInfoGet ? "Portal_1"
                                                               : "Portal_1.2.3.4_Target_SID_1_LUN_1";
    const std::string text = Get(*query, {valid}, &status);
    kit::SetNoHostForTesting(false);
    EXPECT_EQ(status, kCmdHostNotFound);
    EXPECT_EQ(FieldValues(text, "Message"), std::vector<std::string>{"Failed, Host not found"});
  }
}

TEST_F(IscsiModeTest, FunctionInformation) {
  ThreeFunctions();
  std::uint32_t status = 99;
  // Two functions carry this MAC. The answer describes the first in walk order, as PCI function 2
  // and device id 0x0a show.
  std::string text = Get(iscsi::kIscsiInfoGet, {"iSCSI_00:0E:1E:50:0A:02"}, &status);
  // A portal without an address still gets a full entry, number 1, with zero addresses and ports.
  // The switches after the sessions reflect what Session sets: InitialR2T is 1 and prints Enabled,
  // while the digests are left zero and print Disabled.
  EXPECT_EQ(text, std::string(kStars) +
                      "ISCSIInformation:\nMessage: Success\nISCSIInfo: ISCSIInfoList:\n"
                      "MAC Address: 00:0E:1E:50:0A:02\nMTU: 2500\nDevice Id: 0x0a\nDriver Name: zoril\n"
                      "Driver Version: 7.13.1\nFirmware Version: 8.59.1.0\nPci Domain Number: 0\n"
                      "Pci Bus Number: 4\nPci Device Number: 0\nPci Function Number: 2\nPhysical Port Number: 2\n"
                      "Portals: PortalList:\nPortal Number: 0\nIPv4 Address: 10.0.0.1\nIPv4 Port Number: 3260\n"
                      "IPv6 Address: 00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00\nIPv6 Port Number: 0\n"
                      "PortalList:\nPortal Number: 1\nIPv4 Address: 0.0.0.0\nIPv4 Port Number: 0\n"
                      "IPv6 Address: 00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00\nIPv6 Port Number: 0\n"
                      "Sessions: SessionList:\nSession Number: 0\nSession: 10.0.0.1 to 10.0.1.10\n"
                      "SessionList:\nSession Number: 1\nSession: 10.0.0.9 to 10.0.1.11\n"
                      "SessionList:\nSession Number: 2\n"
                      "Session: FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01 to"
                      "00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00\n"
                      "Initial R2T: Enabled\nImmediate Data: Disabled\nData Sequence In Order: Disabled\n"
                      "Data Pdu In Order: Enabled\nHeader Digest: Disabled\nData Digest: Disabled\n"
                      "Max Outstanding R2T: 1\nFirst Data Burst Length: 65536\nError Recovery Level: 2\n" +
                      kStars);
  // Handle 7 has no sessions, so there is nothing to take the session parameters from: the
  // switches read NA and the numbers 0.
  text = Get(iscsi::kIscsiInfoGet, {"iSCSI_00:0E:1E:50:0A:04"}, &status);
  EXPECT_NE(text.find("Sessions: Initial R2T: NA\nImmediate Data: NA\nData Sequence In Order: NA\n"
                      "Data Pdu In Order: NA\nHeader Digest: NA\nData Digest: NA\nMax Outstanding R2T: 0\n"
                      "First Data Burst Length: 0\nError Recovery Level: 0\n"),
            std::string::npos)
      << text;
  // Device ids print in hexadecimal with at least two digits: 0x0a above, 0x8084 here.
  EXPECT_EQ(FieldValues(text, "Device Id"), std::vector<std::string>{"0x8084"});
}

TEST_F(IscsiModeTest, PortalAndTargetInformation) {
  ThreeFunctions();
  std::uint32_t status = 99;
  std::string text = Get(iscsi::kPortalInfoGet, {"Portal_10.0.0.12"}, &status);
  EXPECT_EQ(text, std::string(kStars) +
                      "PortalInformation:\nMessage: Success\nPortalInfo: PortalInfoList:\n"
                      "Portal IP Address: 10.0.0.12\nSessions: SessionList:\nSession Number: 0\nTarget: iqn.t5\n"
                      "Session State: Initial\nInitiator Portal: 10.0.0.12\nTarget Portal: 10.0.2.1\n"
                      "Initial R2T: Enabled\nImmediate Data: Disabled\nData Sequence In Order: Disabled\n"
                      "Data Pdu In Order: Enabled\nMax Outstanding R2T: 1\nError Recovery Level: 2\n"
                      "Connection Id: 4294967301\nSession Unique Id: 5\n" +
                      kStars);
  // A portal without sessions is still found and answers with an empty Sessions field.
  text = Get(iscsi::kPortalInfoGet, {kFe80}, &status);
  EXPECT_EQ(text, std::string(kStars) + "PortalInformation:\nMessage: Success\nPortalInfo: PortalInfoList:\n" +
                      "Portal IP Address: FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01\nSessions: " + kStars);
  text = Get(iscsi::kPortalInfoGet, {"Portal_10.0.0.1"}, &status);
  // These are states 2, 3 and 64 in session order; 3 has no name of its own and prints as Unknown.
  // All three sessions of the device appear, though just the first starts from 10.0.0.1.
  EXPECT_EQ(FieldValues(text, "Session State"), (std::vector<std::string>{"Connected", "Unknown", "Logout"}));
  EXPECT_EQ(FieldValues(text, "Initiator Portal"),
            (std::vector<std::string>{"10.0.0.1", "10.0.0.9", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01"}));
  // Each end is written by its own address kind, so the third session pairs an IPv6 initiator with
  // an IPv4 target.
  EXPECT_EQ(FieldValues(text, "Target Portal"), (std::vector<std::string>{"10.0.1.10", "10.0.1.11", "10.0.1.12"}));
  // The third session of the device, its target found by name alone.
  iscsi_[5].targets.push_back(Target(9, "iqn.t2", {1, 2, 3, 4}, 0));
  TearDown();
  AddIscsiAdapter("A", {Port(2, 0x02, 0x0a)});
  text = Get(iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_7"}, &status, kOutputText);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_NE(text.find("TargetInfo: TargetInfoList:\nTarget Iqn Name: iqn.t2\nScsi Target Number: 9\n"
                      "MAC Address: 00:0E:1E:00:00:09\nIPv4 Address: 1.2.3.4\n"
                      "IPv6 Address: 00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00\nLun Count: 0\n"
                      "Sessions: SessionList:\nSession Number: 2\nTarget: iqn.t2\nSession State: Logout\n"),
            std::string::npos)
      << text;
  text = Get(iscsi::kTargetInfoGet, {"Portal_10.0.0.1_Target_SID_" + std::to_string(kHigh)}, &status, kOutputXml);
  // XML 1.0 cannot carry byte 0x01, so the control byte comes out as a question mark, while the
  // angle bracket and ampersand become entities.
  EXPECT_NE(text.find("<string>iqn.t0&lt;&amp;?</string>"), std::string::npos) << text;
  EXPECT_NE(text.find("<field name=\"Session Unique Id\">\n<int>4294967297</int>"), std::string::npos);
}

TEST_F(IscsiModeTest, LunInformation) {
  ThreeFunctions();
  std::uint32_t status = 99;
  // Asks for the LUN with number 0 and ext 1. LUN 0 of the same target shares the low half, so a
  // 32-bit comparison would pick that one and print the wrong vendor.
  const std::string text =
      Get(iscsi::kLunInfoGet, {"Portal_10.0.0.1_Target_SID_" + std::to_string(kHigh) + "_LUN_4294967296"}, &status);
  // 1099511627776 divided by 1024000 is 1073741.8, which matches the printed 1073741 with the
  // fraction dropped. Lun leaves the product fields zero, so they print empty.
  EXPECT_EQ(text, std::string(kStars) +
                      "LunInformation:\nMessage: Success\nLunInfo: LunInfoList:\nScsi Unit Number: 4294967296\n"
                      "Capacity In MB: 1073741\nVendor ID: BIG\nProduct ID: \nProduct Rev Level: \n"
                      "Device Type: Disk\n" +
                      kStars);
  const std::string xml =
      Get(iscsi::kLunInfoGet, {"Portal_10.0.0.1_Target_SID_" + std::to_string(kHigh) + "_LUN_0"}, &status, kOutputXml);
  EXPECT_NE(xml.find("<string>V&lt;&amp;?</string>"), std::string::npos) << xml;
}

// Reading an id is purely textual: no adapter is set up here, and a well-formed id is valid
// whether or not such a session exists.
TEST_F(IscsiModeTest, TargetReferences) {
  struct Case {
    const char* word;
    bool lun;
    bool valid;
    // The largest 64-bit value, 18446744073709551615, is accepted; GetStatuses refuses the next
    // one up. Digits are read up to the first other character, so 3rest gives 3 and 2x gives 2,
    // but a blank before the digits is refused.
    std::uint64_t sid;
    std::uint64_t number;
  } cases[] = {
      {"Portal_1.2.3.4_Target_SID_18446744073709551615", false, true, ~std::uint64_t{0}, 0},
      {"PORTAL_1.2.3.4_TARGET_sid_3rest", false, true, 3, 0},
      {"Portal_FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01_Target_SID_4", false, true, 4, 0},
      {"Portal_FE:80_Target_SID_4", false, false, 0, 0},
      {"Portal_1.2.3_Target_SID_4", false, false, 0, 0},
      {"Portal_1.2.3.4_Target_SID_ 4", false, false, 0, 0},
      {"Portal_1.2.3.4_Target_SID_4_LUN_18446744073709551615", true, true, 4, ~std::uint64_t{0}},
      {"Portal_1.2.3.4_Target_SID_4_Lun_2x", true, true, 4, 2},
      {"Portal_1.2.3.4_Target_SID_4_LUX_2", true, false, 0, 0},
      {"Portal_1.2.3.4_Target_SID_4__LUN_2", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto ref = c.lun ? iscsi::ReadLunId(c.word) : iscsi::ReadTargetId(c.word);
    ASSERT_EQ(ref.has_value(), c.valid) << c.word;
    if (!ref) continue;
    EXPECT_EQ(ref->sid, c.sid) << c.word;
    EXPECT_EQ(ref->lun, c.number) << c.word;
  }
}

TEST_F(IscsiModeTest, HelpListsEachMode) {
  struct Case {
    // Words leading from the iscsi mode down to the one whose help is wanted. Null slots are
    // unused, and two nulls mean the iscsi mode itself.
    const char* path[2];
    const char* title;
    const char* names;
  } cases[] = {
      {{nullptr, nullptr}, "iSCSI", "list help listcli info portal target lun"},
      {{"info", nullptr}, "iSCSI info", "get help getcli"},
      {{"portal", nullptr}, "iSCSI", "list help listcli info"},
      {{"portal", "info"}, "iSCSI portal info", "get help getcli"},
      {{"target", "info"}, "iSCSI target info", "get help getcli"},
      {{"lun", "info"}, "iSCSI", "get help getcli"},
  };
  for (const Case& c : cases) {
    const ModeHelp help = HelpOf(*mode_, c.path);
    ASSERT_NE(help.mode, nullptr);
    EXPECT_EQ(help.status, kCmdSuccess);
    EXPECT_NE(help.text.find(std::string("commands in the ") + c.title + " command mode."), std::string::npos)
        << help.text;
    // The names are compared as one string, so their order counts as well: a mode's own commands
    // come first, then its sub-modes.
    EXPECT_EQ(help.names, c.names);
  }
}

}  // namespace
}  // namespace skelder::cli
