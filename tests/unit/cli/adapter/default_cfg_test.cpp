// The defCfg mode's pure parts: its status texts, the answers of both families, the staged file's
// keys with their read-back rules, and the option rules of setFile.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "console_capture.h"
#include "test_host.h"
#include "text_fields.h"

namespace skelder::cli {
namespace {

using objects::DvPhyAdapterInfo;
using testing::ConsoleCapture;
using testing::FieldValues;
using Self = AdapterDefaultCfgCmdsProcessor;
using Strings = std::vector<std::string>;

struct Board {
  std::uint32_t nicType;
  std::uint32_t vendor;
  std::uint32_t device;
  std::uint32_t subsystemVendor;
  std::uint32_t subsystem;
};
constexpr Board kTenGig = {5, 0x1D7A, 0x168A, 0x1D7A, 0x0201};
constexpr Board kTenGigOneGig = {5, 0x1D7A, 0x168A, 0x1B9D, 0x4100};  // ports 2 and 3 of one gigabit
constexpr Board kCurrent = {6, 0x1C5B, 0x8070, 0x1C5B, 0x0101};
constexpr Board kVarden = {6, 0x1C5B, 0x8070, 0x1B9D, 0x0430};
constexpr Board kVardenOneGig = {6, 0x1C5B, 0x8070, 0x1C5B, 0x1178};
constexpr Board kTovo = {6, 0x1C5B, 0x8070, 0x1F2B, 0x0420};
constexpr Board kLkp = {6, 0x1C5B, 0x8170, 0x1C5B, 0x121D};
constexpr Board kRestricted = {6, 0x1C5B, 0x8070, 0x1C5B, 0x1183};

DvPhyAdapterInfo Adapter(const Board& board, std::uint32_t ports) {
  DvPhyAdapterInfo info;
  info.nic_type = board.nicType;
  info.max_phy_ports = ports;
  info.vendor_id = board.vendor;
  info.device_id = board.device;
  info.subsystem_vendor_id = board.subsystemVendor;
  info.subsystem_id = board.subsystem;
  return info;
}

TEST(DefaultCfgTest, TheBoardsAreWhatTheTestsTakeThemFor) {
  EXPECT_TRUE(HasOneGigPorts(Adapter(kTenGigOneGig, 4)));
  EXPECT_FALSE(HasOneGigPorts(Adapter(kTenGig, 4)));
  EXPECT_TRUE(IsVardenNuxxAdapter(Adapter(kVarden, 4)));
  EXPECT_TRUE(IsVardenNuxxAdapter(Adapter(kVardenOneGig, 4)) && HasOneGigPorts(Adapter(kVardenOneGig, 4)));
  EXPECT_TRUE(IsTovoNuxxAdapter(Adapter(kTovo, 2)));
  EXPECT_TRUE(IsLkpAdapter(Adapter(kLkp, 2)) && !IsIbftBootUnsupported(Adapter(kLkp, 2)));
  EXPECT_TRUE(IsIbftBootUnsupported(Adapter(kRestricted, 2)) && !IsLkpAdapter(Adapter(kRestricted, 2)));
  for (const Board* b : {&kCurrent, &kVarden, &kLkp, &kRestricted}) {
    EXPECT_FALSE(IsTovoNuxxAdapter(Adapter(*b, 2)));
  }
}

TEST(DefaultCfgTest, StatusTexts) {
  struct Row {
    std::uint32_t status;
    const char* text;
  } rows[] = {
      {0, "Failed, Unknown"},
      {4, "Failed, Parameter Error"},
      {5, "Failed, Unknown"},
      {6, "Failed, Invalid Parameter"},
      {13, "Failed, Unknown"},
      {14, "Failed, Host Not Found"},
      {16, "Failed, Unknown"},  // the partition checks' statuses have no text of their own
      {18, "Failed, Unknown"},
      {19, "Failed, File Error"},
      {20, "Failed, Cfg Update Error"},
      {21, "Failed, Adapter Not Found"},
      {35, "Failed, Feature Not Supported"},
      {37, "Failed, Only One Storage function per port"},
      {40, "Failed, Feature supported using Fsgt config"},
      {47, "Failed, Read-only support in current mode"},
      {49, "Failed, Unknown"},
  };
  for (const Row& row : rows) EXPECT_STREQ(DefaultCfgStatusTexts().Text(row.status), row.text) << row.status;
}

class AnswerTest : public ::testing::Test {
 protected:
  std::string Take() { return console_.Take(); }
  ConsoleCapture console_;
  Self mode_{nullptr, "defCfg", "-s", "", 0, 0};
};

TEST_F(AnswerTest, FailureAnswerPutsTheRebootFieldBeforeTheMessage) {
  Self::DisplayError(mode_, kCmdFsgtManaged, kOutputText, false, false);
  EXPECT_EQ(Take(),
            "****************************************************\n"
            "DefaultConfiguration:\n"
            "Mode: Unknown\n"
            "Message: Failed, Feature supported using Fsgt config\n"
            "DefaultConfig: ****************************************************\n");
  Self::DisplayError(mode_, kCmdSuccess, kOutputText, true, true);
  std::string text = Take();
  EXPECT_NE(text.find("Mode: Unknown\nReboot Required: true\nMessage: Failed, Unknown\n"), std::string::npos) << text;
  Self::DisplayNParCfg(mode_, kOutputText, true, false);
  text = Take();
  EXPECT_NE(text.find("Mode: Multi-Function\nMessage: Unsupported Mode\nReboot Required: false\nDefaultConfig: *"),
            std::string::npos)
      << text;
}

RES_CFG Resources(std::uint32_t enabled, bool preventFcoe = false, bool preventIscsi = false) {
  RES_CFG res{};
  res.version = 3;
  res.enabled_protocols = enabled;
  res.prevent_fcoe = preventFcoe ? 1 : 0;
  res.prevent_iscsi = preventIscsi ? 1 : 0;
  return res;
}

TEST_F(AnswerTest, TenGigPortsOneEntryEach) {
  PortResCfgMap map = {{3, Resources(3)}, {0, Resources(1)}, {1, Resources(3, true, false)},
                       {2, Resources(3, false, true)}};
  Self::DisplayDefCfg(mode_, Adapter(kTenGig, 4), map, kOutputText, false, false);
  std::string text = Take();
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Single-Function"});
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Supported Mode"});
  EXPECT_EQ(FieldValues(text, "Port Number"), (Strings{"0", "1", "2", "3"}));  // ascending
  EXPECT_EQ(FieldValues(text, "Ethernet"), Strings(4, "Enabled"));
  EXPECT_EQ(FieldValues(text, "Fcoe"), (Strings{"Enabled", "NA", "Enabled", "Enabled"}));
  EXPECT_EQ(FieldValues(text, "Iscsi"), (Strings{"Disabled", "Enabled", "NA", "Enabled"}));
  EXPECT_EQ(FieldValues(text, "Roce"), Strings(4, "NA"));
  EXPECT_EQ(FieldValues(text, "Iwarp"), Strings(4, "NA"));
  // One entry a port: each "DefaultConfigList" holds one port.
  EXPECT_NE(text.find("DefaultConfig: DefaultConfigList:\nPort Config: PortConfigList:\nPort Number: 0\n"),
            std::string::npos);
  EXPECT_EQ(FieldValues(text, "Port Config").size(), 4u);

  // The one-gigabit third and fourth ports (key modulo the port count), whatever they enable.
  Self::DisplayDefCfg(mode_, Adapter(kTenGigOneGig, 4), map, kOutputText, false, false);
  text = Take();
  EXPECT_EQ(FieldValues(text, "Fcoe"), (Strings{"Enabled", "NA", "NA", "NA"}));
  EXPECT_EQ(FieldValues(text, "Iscsi"), (Strings{"Disabled", "Enabled", "NA", "NA"}));
  // No port count: nothing divides by it, and no port is one of one gigabit.
  Self::DisplayDefCfg(mode_, Adapter(kTenGigOneGig, 0), map, kOutputText, false, false);
  EXPECT_EQ(FieldValues(Take(), "Fcoe"), (Strings{"Enabled", "NA", "Enabled", "Enabled"}));
  // No entry: the header fields and an empty list.
  Self::DisplayDefCfg(mode_, Adapter(kTenGig, 2), {}, kOutputText, true, true);
  text = Take();
  EXPECT_NE(text.find("Message: Supported Mode\nReboot Required: true\nDefaultConfig: *"), std::string::npos) << text;
}

NUXX_NIC_PART_CFG Defaults(std::uint32_t caps, std::initializer_list<std::uint32_t> ports) {
  NUXX_NIC_PART_CFG cfg{};
  cfg.version = 8;
  cfg.device_caps = caps;
  std::size_t p = 0;
  for (std::uint32_t flags : ports) cfg.port[p++].port_flags = flags;
  return cfg;
}

TEST_F(AnswerTest, CurrentFamilyPortsInOneEntry) {
  const NUXX_NIC_PART_CFG cfg = Defaults(0x1F, {0x3, 0x5 | 0x8, 0x0, 0x1F});
  struct Case {
    Board board;
    std::uint32_t ports;
    Strings ethernet, fcoe, iscsi, roce;
  } cases[] = {
      {kCurrent, 2, {"Enabled", "Enabled"}, {"Enabled", "Disabled"}, {"Disabled", "Enabled"}, {"Disabled", "Enabled"}},
      {kCurrent, 4,
       {"Enabled", "Enabled", "Disabled", "Enabled"},
       {"Enabled", "Disabled", "Disabled", "Enabled"},
       {"Disabled", "Enabled", "Disabled", "Enabled"},
       {"Disabled", "Enabled", "Disabled", "Enabled"}},
      {kVarden, 2, {"Enabled", "Enabled"}, {"NA", "NA"}, {"NA", "NA"}, {"Disabled", "Enabled"}},
      {kRestricted, 2, {"Enabled", "Enabled"}, {"Enabled", "Disabled"}, {"Disabled", "Enabled"}, {"NA", "NA"}},
      {kVardenOneGig, 4, {"Enabled", "Enabled", "Disabled", "Enabled"}, Strings(4, "NA"), Strings(4, "NA"),
       {"Disabled", "Enabled", "Disabled", "Enabled"}},
      {kCurrent, 0, {}, {}, {}, {}},
      // The record holds four ports: a fifth is never shown (the commands refuse the adapter).
      {kCurrent, 5,
       {"Enabled", "Enabled", "Disabled", "Enabled"},
       {"Enabled", "Disabled", "Disabled", "Enabled"},
       {"Disabled", "Enabled", "Disabled", "Enabled"},
       {"Disabled", "Enabled", "Disabled", "Enabled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.board.subsystem) + "/" + std::to_string(c.ports));
    Self::DisplayDefCfgNuxx(mode_, Adapter(c.board, c.ports), kOutputText, false, false, cfg);
    const std::string text = Take();
    EXPECT_EQ(FieldValues(text, "Ethernet"), c.ethernet);
    EXPECT_EQ(FieldValues(text, "Fcoe"), c.fcoe);
    EXPECT_EQ(FieldValues(text, "Iscsi"), c.iscsi);
    EXPECT_EQ(FieldValues(text, "Roce"), c.roce);
    EXPECT_EQ(FieldValues(text, "Iwarp"), Strings(c.ethernet.size(), "NA"));
    // One "DefaultConfigList" for all ports (none without ports).
    EXPECT_EQ(FieldValues(text, "DefaultConfig"), Strings{"DefaultConfigList:"});
    EXPECT_EQ(FieldValues(text, "Port Config").size(), 1u);
  }
  // An adapter offering nothing: every protocol "NA".
  Self::DisplayDefCfgNuxx(mode_, Adapter(kCurrent, 2), kOutputText, false, false, Defaults(0, {0x1F, 0x1F}));
  const std::string text = Take();
  for (const char* field : {"Ethernet", "Fcoe", "Iscsi", "Roce", "Iwarp"}) {
    EXPECT_EQ(FieldValues(text, field), Strings(2, "NA")) << field;
  }
}

// The staged file over a host root of its own; its lines are given as a pending creation, so they
// are read as a file holding them would be.
class StagedKeysTest : public runtime::testing::HostRootTest {
 protected:
  kit::StagedFile& Lines(const kit::ChangeSet& lines) {
    file_ = std::make_unique<kit::StagedFile>("/tmp/DefaultCfg_Test");
    if (!lines.empty()) file_->Create(lines);
    return *file_;
  }
  std::unique_ptr<kit::StagedFile> file_;
};

TEST_F(StagedKeysTest, TenGigLinesOfANewFile) {
  PortResCfgMap map = {{0, Resources(1)}, {1, Resources(0)}};
  EXPECT_EQ(kit::CreatedEntries(Self::DefCfgKeys(map), map),
            (kit::ChangeSet{{"Port_0_Fcoe", "Enabled"},
                            {"Port_0_Iscsi", "Disabled"},
                            {"Port_1_Fcoe", "Disabled"},
                            {"Port_1_Iscsi", "Disabled"}}));
  // A prevented protocol has no line; a port preventing both has none.
  map = {{0, Resources(3, false, true)}, {1, Resources(3, true, true)}, {12, Resources(2, true, false)}};
  EXPECT_EQ(kit::CreatedEntries(Self::DefCfgKeys(map), map),
            (kit::ChangeSet{{"Port_0_Fcoe", "Enabled"}, {"Port_12_Iscsi", "Enabled"}}));
}

TEST_F(StagedKeysTest, TenGigReadBackSetsBothBitsOfAProtocol) {
  struct Case {
    const char* value;
    bool changes;
  } cases[] = {
      {"Enabled", true},  {"enabled", true}, {"ENABLED", true}, {"Enabled # kept by hand", true},
      {"Enable", false},  {"1", false},      {"yes", false},    {"", false},
      {"NA", false},
  };
  for (const Case& c : cases) {
    PortResCfgMap map = {{0, Resources(0)}, {1, Resources(0, false, true)}};
    kit::Overlay(Lines({{"port_0_fcoe", c.value}, {"Port_1_Iscsi", c.value}}), Self::DefCfgKeys(map), map);
    EXPECT_EQ(map[0].enabled_protocols, c.changes ? kResCfgFcoe : 0u) << c.value;
    EXPECT_EQ(map[0].flags, c.changes ? 0x20u : 0u) << c.value;
    EXPECT_EQ(map[1].enabled_protocols, 0u) << "a prevented protocol is never read back: " << c.value;
  }
  PortResCfgMap map = {{0, Resources(3)}};
  map[0].flags = 0x28;
  kit::Overlay(Lines({{"Port_0_Fcoe", "Disabled"}}), Self::DefCfgKeys(map), map);
  EXPECT_EQ(map[0].enabled_protocols, kResCfgIscsi);
  EXPECT_EQ(map[0].flags, 0x08u);
}

TEST_F(StagedKeysTest, CurrentFamilyLinesAndReadBack) {
  const NUXX_NIC_PART_CFG cfg = Defaults(0x0F, {0x3, 0x5, 0x9, 0x1});  // no iWARP offered
  kit::ChangeSet lines = kit::CreatedEntries(Self::DefCfgKeysNuxx(Adapter(kCurrent, 4), cfg), cfg);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines.begin()->first, "NPar_Nuxx_Port_0_def_mode_proto_Fcoe");
  EXPECT_EQ(lines["NPar_Nuxx_Port_0_def_mode_proto_Fcoe"], "Enabled");
  EXPECT_EQ(lines["NPar_Nuxx_Port_1_def_mode_proto_Iscsi"], "Enabled");
  EXPECT_EQ(lines["NPar_Nuxx_Port_2_def_mode_proto_Roce"], "Enabled");
  EXPECT_EQ(lines["NPar_Nuxx_Port_3_def_mode_proto_Fcoe"], "Disabled");
  for (std::uint32_t p = 0; p < 4; ++p) EXPECT_EQ(lines[DefCfgKeyNuxx(p, "Iwarp")], "NA");
  // Varden boards: FCoE and iSCSI "NA" on every port.
  lines = kit::CreatedEntries(Self::DefCfgKeysNuxx(Adapter(kVarden, 2), cfg), cfg);
  EXPECT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines["NPar_Nuxx_Port_0_def_mode_proto_Fcoe"], "NA");
  EXPECT_EQ(lines["NPar_Nuxx_Port_1_def_mode_proto_Iscsi"], "NA");
  EXPECT_EQ(lines["NPar_Nuxx_Port_1_def_mode_proto_Roce"], "Disabled");
  // No ports: no line.
  EXPECT_TRUE(Self::DefCfgKeysNuxx(Adapter(kCurrent, 0), cfg).empty());

  // Read back: only what the adapter offers, "Enabled" and "Disabled" in any case.
  NUXX_NIC_PART_CFG read = cfg;
  kit::Overlay(Lines({{"NPar_Nuxx_Port_0_def_mode_proto_Fcoe", "disabled"},
                      {"NPar_Nuxx_Port_0_def_mode_proto_Iwarp", "Enabled"},  // not offered
                      {"NPar_Nuxx_Port_1_def_mode_proto_Roce", "ENABLED"},
                      {"NPar_Nuxx_Port_2_def_mode_proto_Iscsi", "NA"},
                      {"NPar_Nuxx_Port_3_def_mode_proto_Iscsi", "Enabled # by hand"}}),
               Self::DefCfgKeysNuxx(Adapter(kCurrent, 4), cfg), read);
  EXPECT_EQ(read.port[0].port_flags, 0x1u);
  EXPECT_EQ(read.port[1].port_flags, 0xDu);
  EXPECT_EQ(read.port[2].port_flags, 0x9u);
  EXPECT_EQ(read.port[3].port_flags, 0x5u);
  // A Varden board's "NA" leaves the bits; a value edited in by hand is read where offered.
  read = cfg;
  kit::Overlay(Lines({{"NPar_Nuxx_Port_0_def_mode_proto_Fcoe", "NA"}, {"NPar_Nuxx_Port_1_def_mode_proto_Fcoe", "Enabled"}}),
               Self::DefCfgKeysNuxx(Adapter(kVarden, 2), cfg), read);
  EXPECT_EQ(read.port[0].port_flags, 0x3u);
  EXPECT_EQ(read.port[1].port_flags, 0x7u);
}

// The option rules: a table of command words over one adapter and its live records, with the
// status and the changes they stage.
struct RuleCase {
  Strings words;
  std::uint32_t status;
  kit::ChangeSet changes;
};

class RulesTest : public StagedKeysTest {
 protected:
  void CheckTenGig(const DvPhyAdapterInfo& info, const PortResCfgMap& map, const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
      kit::ChangeSet changes = {{"Kept", "1"}};
      EXPECT_EQ(Self::UpdateDefCfgFile(c.words, info, map, changes), c.status) << Joined(c.words);
      kit::ChangeSet expected = c.changes;
      expected.emplace("Kept", "1");
      EXPECT_EQ(changes, expected) << Joined(c.words);
    }
  }
  void CheckCurrent(const DvPhyAdapterInfo& info, const NUXX_NIC_PART_CFG& cfg, const kit::ChangeSet& staged,
                    const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
      kit::ChangeSet changes;
      EXPECT_EQ(Self::UpdateDefCfgFileNuxx(c.words, info, cfg, Lines(staged), changes), c.status) << Joined(c.words);
      EXPECT_EQ(changes, c.changes) << Joined(c.words);
    }
  }
  static std::string Joined(const Strings& words) {
    std::string text;
    for (const std::string& w : words) text += "[" + w + "]";
    return text;
  }
};

TEST_F(RulesTest, TenGigFamily) {
  const PortResCfgMap map = {{0, Resources(0)}, {1, Resources(0, true, false)}};
  CheckTenGig(Adapter(kTenGig, 2), map, {
      {{"Adapter_0_1_0"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", "2"}, kCmdInvalidParam, {}},              // not below the port count
      {{"Adapter_0_1_0", "256", "--fcoe", "Enabled"}, kCmdInvalidParam, {}},  // never port 0
      {{"Adapter_0_1_0", "abc"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", "-1"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", " 1"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", "-f", "Enabled"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", "0"}, kCmdSuccess, {}},
      {{"Adapter_0_1_0", "0", "--fcoe"}, kCmdSuccess, {}},          // an option without a word is absent
      {{"Adapter_0_1_0", "0", "--FCOE", "ENABLED"}, kCmdSuccess, {{"Port_0_Fcoe", "Enabled"}}},
      {{"Adapter_0_1_0", "0", "-c", "enabled", "-f", "disabled"}, kCmdSuccess,
       {{"Port_0_Fcoe", "Disabled"}, {"Port_0_Iscsi", "Enabled"}}},
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled", "--fcoe", "Disabled"}, kCmdSuccess, {{"Port_0_Fcoe", "Enabled"}}},
      {{"Adapter_0_1_0", "0", "--fcoe", ""}, kCmdSuccess, {{"Port_0_Fcoe", ""}}},  // withdraws the change
      {{"Adapter_0_1_0", "0", "--fcoe", "Enable"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled", "--iscsi", "yes"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", "1", "--fcoe", "Disabled"}, kCmdFeatureNotSupported, {}},  // prevented
      {{"Adapter_0_1_0", "1", "--iscsi", "Enabled", "--fcoe", "Enabled"}, kCmdFeatureNotSupported, {}},
      // RDMA options are not looked for on this family.
      {{"Adapter_0_1_0", "1", "--iscsi", "Enabled", "--roce", "Enabled", "--iwarp", "x"}, kCmdSuccess,
       {{"Port_1_Iscsi", "Enabled"}}},
  });
  // A port without a resource record, and the one-gigabit ports (with or without options).
  CheckTenGig(Adapter(kTenGig, 4), map, {{{"Adapter_0_1_0", "3"}, kCmdParamError, {}}});
  const PortResCfgMap four = {{0, Resources(0)}, {1, Resources(0)}, {2, Resources(0)}, {3, Resources(0)}};
  CheckTenGig(Adapter(kTenGigOneGig, 4), four, {
      {{"Adapter_0_1_0", "2"}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "3", "--iscsi", "Disabled"}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "1", "--iscsi", "Disabled"}, kCmdSuccess, {{"Port_1_Iscsi", "Disabled"}}},
  });
}

TEST_F(RulesTest, CurrentFamilyByBoard) {
  const NUXX_NIC_PART_CFG all = Defaults(0x1F, {0x1, 0x1});
  const std::string fcoe0 = "NPar_Nuxx_Port_0_def_mode_proto_Fcoe";
  const std::string iscsi0 = "NPar_Nuxx_Port_0_def_mode_proto_Iscsi";
  const std::string roce0 = "NPar_Nuxx_Port_0_def_mode_proto_Roce";
  CheckCurrent(Adapter(kCurrent, 2), all, {}, {
      {{"Adapter_0_1_0", "0", "--roce", "enabled", "--iscsi", "DISABLED", "-f", "Enabled"}, kCmdSuccess,
       {{fcoe0, "Enabled"}, {iscsi0, "Disabled"}, {roce0, "Enabled"}}},
      {{"Adapter_0_1_0", "1", "-r", ""}, kCmdSuccess, {{"NPar_Nuxx_Port_1_def_mode_proto_Roce", ""}}},
      {{"Adapter_0_1_0", "2", "--roce", "Enabled"}, kCmdInvalidParam, {}},
      {{"Adapter_0_1_0", "0", "--iwarp", "Disabled"}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled", "-w", "x"}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "0", "--roce", "on"}, kCmdInvalidParam, {}},
  });
  CheckCurrent(Adapter(kCurrent, 2), Defaults(0x11, {0x1, 0x1}), {}, {
      {{"Adapter_0_1_0", "0", "--fcoe", "Disabled"}, kCmdFeatureNotSupported, {}},  // not offered
      {{"Adapter_0_1_0", "0", "--roce", "Disabled"}, kCmdFeatureNotSupported, {}},
  });
  CheckCurrent(Adapter(kVarden, 2), all, {}, {
      {{"Adapter_0_1_0", "0", "--iscsi", "Disabled"}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "0", "--fcoe", ""}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "1", "--roce", "Enabled"}, kCmdSuccess, {{"NPar_Nuxx_Port_1_def_mode_proto_Roce", "Enabled"}}},
  });
  // A Varden board passes over the one-gigabit rule with its storage rules.
  CheckCurrent(Adapter(kVardenOneGig, 4), all, {}, {
      {{"Adapter_0_1_0", "2", "--roce", "Enabled"}, kCmdSuccess, {{"NPar_Nuxx_Port_2_def_mode_proto_Roce", "Enabled"}}},
  });
  CheckCurrent(Adapter(kRestricted, 2), all, {}, {
      {{"Adapter_0_1_0", "0", "--roce", "Disabled"}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled", "--iwarp", "Enabled"}, kCmdFeatureNotSupported, {}},
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled"}, kCmdSuccess, {{fcoe0, "Enabled"}}},
  });
  CheckCurrent(Adapter(kLkp, 2), all, {}, {
      {{"Adapter_0_1_0", "0", "--roce", "Disabled"}, kCmdReadOnly, {}},
      {{"Adapter_0_1_0", "0", "--iwarp", "Enabled"}, kCmdReadOnly, {}},
      {{"Adapter_0_1_0", "0", "--iscsi", "Enabled"}, kCmdSuccess, {{iscsi0, "Enabled"}}},
  });
}

TEST_F(RulesTest, TovoBoardsTakeOneStorageProtocolAPort) {
  const DvPhyAdapterInfo tovo = Adapter(kTovo, 2);
  const NUXX_NIC_PART_CFG all = Defaults(0x1F, {0x1, 0x1});
  const std::string fcoe0 = "NPar_Nuxx_Port_0_def_mode_proto_Fcoe";
  const std::string iscsi0 = "NPar_Nuxx_Port_0_def_mode_proto_Iscsi";
  CheckCurrent(tovo, all, {}, {
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled", "--iscsi", "enabled"}, kCmdExclusivityBroken, {}},
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled", "--iscsi", "Disabled"}, kCmdSuccess,
       {{fcoe0, "Enabled"}, {iscsi0, "Disabled"}}},
  });
  // What earlier commands staged counts, whatever this command says of the other protocol.
  CheckCurrent(tovo, all, {{iscsi0, "Enabled"}, {fcoe0, "Disabled"}}, {
      {{"Adapter_0_1_0", "0", "--fcoe", "Enabled", "--iscsi", "Disabled"}, kCmdExclusivityBroken, {}},
      {{"Adapter_0_1_0", "0", "--fcoe", "Disabled"}, kCmdSuccess, {{fcoe0, "Disabled"}}},
      {{"Adapter_0_1_0", "1", "--fcoe", "Enabled"}, kCmdSuccess, {{"NPar_Nuxx_Port_1_def_mode_proto_Fcoe", "Enabled"}}},
  });
  CheckCurrent(tovo, all, {{fcoe0, "enabled # by hand"}}, {
      {{"Adapter_0_1_0", "0", "--iscsi", "Enabled"}, kCmdExclusivityBroken, {}},
      {{"Adapter_0_1_0", "0", "--iscsi", "Disabled"}, kCmdSuccess, {{iscsi0, "Disabled"}}},
  });
  // A value longer than the reader takes is no "Enabled".
  CheckCurrent(tovo, all, {{fcoe0, std::string("Enabled").append(600, 'x')}}, {
      {{"Adapter_0_1_0", "0", "--iscsi", "Enabled"}, kCmdSuccess, {{iscsi0, "Enabled"}}},
  });
}

}  // namespace
}  // namespace skelder::cli
