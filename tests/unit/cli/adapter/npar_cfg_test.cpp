// The nparCfg mode over a device tree in memory: the status texts of both partition modes, the
// adapter selection and its gates, the function walk, and the configuration answer's rules.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/npar_cfg/adapter_npar_cfg_cmds_processor.h"
#include "cli/modes/partition/partition_texts.h"
#include "adapter/partition_boards.h"
#include "console_capture.h"
#include "port/fake_port_tree.h"
#include "text_fields.h"

namespace skelder::cli {
namespace {

using testing::ConsoleCapture;
using testing::FieldValues;

TEST(PartitionTextsTest, BothStatusTables) {
  struct Row {
    std::uint32_t status;
    const char* npar;
    const char* mode;
  } rows[] = {
      {0, "Failed, Unknown", "Failed, Unknown"},
      {3, "Failed, Unknown", "Failed, Unknown"},
      {4, "Failed, Parameter Error", "Failed, Parameter not supported"},
      {5, "Failed, Unknown", "Failed, Unknown"},
      {6, "Failed, Invalid Parameter", "Failed, Invalid parameter"},
      {8, "Failed, Invalid function number in non EP mode", "Failed, Unknown"},
      {13, "Failed, Unknown", "Failed, Cfg Read Error"},
      {14, "Failed, Host Not Found", "Failed, Host not found"},
      {16, "Failed, Too many Storage Functions Per Function/Port", "Failed, Too many Storage Functions Per Function/Port"},
      {17, "Failed, Too Many PF Per Port", "Failed, Too Many PF Per Port"},
      {18, "Failed, Bandwidth Error", "Failed, Bandwidth Error"},
      {19, "Failed, File Error", "Failed, Unknown"},
      {20, "Failed, Cfg Update Error", "Failed, Cfg Update Error"},
      {21, "Failed, Adapter Not Found", "Failed, Adapter not found"},
      {22, "Failed, Unknown", "Failed, Unknown"},
      {35, "Failed, Feature Not Supported", "Failed, Feature not supported"},
      {37, "Failed, Only One Storage function per port", "Failed, Unknown"},
      {38, "Failed, Only One RDMA protocol per function", "Failed, Unknown"},
      {40, "Failed, Feature supported using Fsgt config", "Failed, Feature supported using Fsgt config"},
      {45, "Failed, Unknown", "Failed, Feature not supported by current Firmware"},
      {46, "Failed, Feature Not Supported in Tkmo Mode", "Failed, Unknown"},
      {47, "Failed, Read-Only field for this port", "Failed, Unknown"},
      {48, "Failed, Protocol not supported in this mode", "Failed, Unknown"},
      {49, "Failed, Relative Bandwidth greater than max allowed", "Failed, Relative Bandwidth greater than max allowed"},
      {50, "Failed, Unknown", "Failed, Unknown"},
      {51, "Failed, RDMA not supported when Ethernet is disabled in Tkmo mode", "Failed, Unknown"},
      {52, "Failed, Unknown", "Failed, Unknown"},
      {0xFFFFFFFFu, "Failed, Unknown", "Failed, Unknown"},
  };
  for (const Row& row : rows) {
    EXPECT_STREQ(NParCfgStatusTexts().Text(row.status), row.npar) << row.status;
    EXPECT_STREQ(ModeStatusTexts().Text(row.status), row.mode) << row.status;
  }
}

// The answer of a record as text, and one field's values in it.
std::string Answer(const objects::DvPhyAdapterInfo& info, const NParRecord& record, bool withReboot = false) {
  ConsoleCapture console;
  AdapterNParCfgCmdsProcessor mode(nullptr, "nparCfg", "-s", "", 0, 0);
  AdapterNParCfgCmdsProcessor::DisplayAdapterNPar(mode, info, record, kOutputText, withReboot, true);
  return console.Take();
}

using testing::Adapter;

using Strings = std::vector<std::string>;

TEST(NParAnswerTest, ModeWordsAndOutcome) {
  struct Case {
    std::uint32_t nicType;
    std::uint32_t flags;
    const char* mode;
    const char* message;
    std::size_t functions;
  } cases[] = {
      {5, 0, "Single Function", "Unsupported Mode", 0},
      {5, 1, "Multi Function", "Supported Mode", 8},
      {5, 2, "Multi Function", "Supported Mode", 8},
      {5, 5, "Multi Function", "Supported Mode", 8},
      {5, 4, "Tkmo", "Supported Mode", 8},
      {5, 8, "Unknown", "Supported Mode", 8},  // only bit 3: the lists are shown
      {6, 0, "Single Function", "Unsupported Mode", 0},
      {6, 1, "Multi Function", "Supported Mode", 16},
      {6, 3, "Multi Function", "Supported Mode", 16},
      {6, 4, "Tkmo", "Supported Mode", 16},
      {6, 2, "Unknown", "Unsupported Mode", 0},
      {6, 8, "Unknown", "Unsupported Mode", 0},
  };
  for (const Case& c : cases) {
    NParRecord record;
    record.hoxx.flags = c.flags;
    record.nuxx.mode_flags = c.flags;
    const std::string text = Answer(Adapter(c.nicType, 2, 0x1D7A, 0x0201, 0x168A, 0x1D7A), record);
    const std::string what = std::to_string(c.nicType) + "/" + std::to_string(c.flags);
    EXPECT_EQ(FieldValues(text, "Mode"), Strings{c.mode}) << what;
    EXPECT_EQ(FieldValues(text, "Message"), Strings{c.message}) << what;
    EXPECT_EQ(FieldValues(text, "Function Number").size(), c.functions) << what;
    EXPECT_EQ(FieldValues(text, "Port Number").size(), c.functions == 0 ? 0u : 2u) << what;
    EXPECT_TRUE(FieldValues(text, "Reboot Required").empty()) << what;
  }
  NParRecord record;
  record.nuxx.mode_flags = 1;
  EXPECT_EQ(FieldValues(Answer(Adapter(6, 2), record, true), "Reboot Required"), Strings{"true"});
  // Another family is not shown at all.
  EXPECT_EQ(Answer(Adapter(4, 2), record), "");
}

TEST(NParAnswerTest, TenGigPortsAndFunctions) {
  NParRecord record;
  NIC_PART_CFG& cfg = record.hoxx;
  cfg.flags = 1;
  cfg.port_cfg[0].flow_control = 0;
  cfg.port_cfg[1].flow_control = 3;
  cfg.port_cfg_ext[0].flow_control = 4;
  cfg.port_cfg_ext[1].flow_control = 9;
  const std::uint8_t flags[8] = {0x3, 0x2, 0x9, 0x5, 0xF, 0x0, 0xE, 0x1};
  for (int f = 0; f < 8; ++f) {
    cfg.func_cfg[f].flags = flags[f];
    cfg.func_cfg[f].min_bw = static_cast<std::uint8_t>(10 * f);
    cfg.func_cfg[f].max_bw = static_cast<std::uint16_t>(300 + f);
  }
  // A two-port board: every function, flow control of ports 0 and 1.
  std::string text = Answer(Adapter(5, 2, 0x1D7A, 0x0201, 0x168A, 0x1D7A), record);
  EXPECT_EQ(FieldValues(text, "EPMode"), Strings{"NA"});
  EXPECT_EQ(FieldValues(text, "Flow Control"), (Strings{"Auto", "Rx/Tx"}));
  EXPECT_EQ(FieldValues(text, "Function Number"), (Strings{"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(FieldValues(text, "Ethernet"),
            (Strings{"Enabled", "Disabled", "Disabled", "Disabled", "Enabled", "Disabled", "Disabled", "Disabled"}));
  EXPECT_EQ(FieldValues(text, "Fcoe"),
            (Strings{"Disabled", "Disabled", "Enabled", "Disabled", "Enabled", "Disabled", "Disabled", "Disabled"}));
  EXPECT_EQ(FieldValues(text, "Iscsi"),
            (Strings{"Disabled", "Disabled", "Disabled", "Enabled", "Enabled", "Disabled", "Disabled", "Disabled"}));
  EXPECT_EQ(FieldValues(text, "Roce"), Strings(8, "NA"));
  EXPECT_EQ(FieldValues(text, "Iwarp"), Strings(8, "NA"));
  EXPECT_EQ(FieldValues(text, "Relative Bandwidth Weight")[7], "70");
  EXPECT_EQ(FieldValues(text, "Maximum Bandwidth")[7], "307");

  // Four ports, the third and fourth of one gigabit: functions 6 and 7 are not shown, 2 and 3
  // have no storage protocols; ports 2 and 3 take the second entries of the paths.
  text = Answer(Adapter(5, 4, 0x1B9D, 0x4100, 0x168A, 0x1D7A), record);
  EXPECT_EQ(FieldValues(text, "Flow Control"), (Strings{"Auto", "Rx/Tx", "Disabled", "Disabled"}));
  EXPECT_EQ(FieldValues(text, "Function Number"), (Strings{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(FieldValues(text, "Fcoe"), (Strings{"Disabled", "Disabled", "NA", "NA", "Enabled", "Disabled"}));
  EXPECT_EQ(FieldValues(text, "Iscsi"), (Strings{"Disabled", "Disabled", "NA", "NA", "Enabled", "Disabled"}));

  // The same board reporting no ports: no rule divides by the count; nothing is left out.
  text = Answer(Adapter(5, 0, 0x1B9D, 0x4100, 0x168A, 0x1D7A), record);
  EXPECT_TRUE(FieldValues(text, "Port Number").empty());
  EXPECT_EQ(FieldValues(text, "Function Number").size(), 8u);
  EXPECT_EQ(FieldValues(text, "Fcoe")[2], "Enabled");
}

TEST(NParAnswerTest, CurrentFamilyFunctions) {
  NParRecord record;
  NUXX_NIC_PART_CFG& cfg = record.nuxx;
  cfg.mode_flags = 1;
  for (auto& port : cfg.port) port.flow_control = 0;  // never shown: every port reads Rx/Tx
  for (int f = 0; f < 16; ++f) {
    cfg.func[f].flags = 0x1F;
    cfg.func[f].capabilities = 0x1E;
    cfg.func[f].min_bw = static_cast<std::uint8_t>(f);
    cfg.func[f].max_bw = 100;
  }
  cfg.func[1].capabilities = 0x102;  // Ethernet only (the low byte counts)
  cfg.func[2].capabilities = 0;
  cfg.func[3].flags = 0x1E;          // not enabled
  std::string text = Answer(Adapter(6, 2), record);
  EXPECT_EQ(FieldValues(text, "EPMode"), Strings{"NA"});
  EXPECT_EQ(FieldValues(text, "Flow Control"), (Strings{"Rx/Tx", "Rx/Tx"}));
  EXPECT_EQ(FieldValues(text, "Function Number").size(), 16u);
  Strings ethernet = FieldValues(text, "Ethernet");
  Strings fcoe = FieldValues(text, "Fcoe");
  Strings roce = FieldValues(text, "Roce");
  EXPECT_EQ(Strings(ethernet.begin(), ethernet.begin() + 4), (Strings{"Enabled", "Enabled", "NA", "Disabled"}));
  EXPECT_EQ(Strings(fcoe.begin(), fcoe.begin() + 4), (Strings{"Enabled", "NA", "NA", "Disabled"}));
  EXPECT_EQ(Strings(roce.begin(), roce.begin() + 4), (Strings{"Enabled", "NA", "NA", "Disabled"}));
  EXPECT_EQ(FieldValues(text, "Iwarp"), Strings(16, "NA"));

  // One port: the even functions only.
  text = Answer(Adapter(6, 1, 0x1C5B, 0x1196, 0x8071), record);
  EXPECT_EQ(FieldValues(text, "Function Number"),
            (Strings{"0", "2", "4", "6", "8", "10", "12", "14"}));
  EXPECT_EQ(FieldValues(text, "Port Number"), Strings{"0"});
}

TEST(NParAnswerTest, VardenEpMode) {
  NParRecord record;
  NUXX_NIC_PART_CFG& cfg = record.nuxx;
  cfg.mode_flags = 1;
  for (int f = 0; f < 8; ++f) cfg.func[f].flags = 0x3;
  const objects::DvPhyAdapterInfo varden = Adapter(6, 4, 0x1B9D, 0x0430);
  std::string text = Answer(varden, record);
  EXPECT_EQ(FieldValues(text, "EPMode"), Strings{"Disabled"});
  EXPECT_EQ(FieldValues(text, "Function Number").size(), 8u);
  cfg.func[12].flags = 0x1;  // enabled, without Ethernet: still disabled
  EXPECT_EQ(FieldValues(Answer(varden, record), "EPMode"), Strings{"Disabled"});
  cfg.func[13].flags = 0x3;
  text = Answer(varden, record);
  EXPECT_EQ(FieldValues(text, "EPMode"), Strings{"Enabled"});
  EXPECT_EQ(FieldValues(text, "Function Number").size(), 16u);

  // One port: an odd function counts for the EP mode, though it is not shown.
  NParRecord onePort;
  onePort.nuxx.mode_flags = 1;
  onePort.nuxx.func[9].flags = 0x3;
  text = Answer(Adapter(6, 1, 0x1C5B, 0x114D), onePort);
  EXPECT_EQ(FieldValues(text, "EPMode"), Strings{"Enabled"});
  EXPECT_EQ(FieldValues(text, "Function Number"), (Strings{"0", "2", "4", "6", "8", "10", "12", "14"}));

  // One-gigabit third and fourth ports: the second partitions of those ports count for nothing.
  NParRecord oneGig;
  oneGig.nuxx.mode_flags = 1;
  oneGig.nuxx.func[10].flags = 0x3;  // 10 mod 4 = 2: left out
  const objects::DvPhyAdapterInfo varden1g = Adapter(6, 4, 0x1C5B, 0x1178);
  text = Answer(varden1g, oneGig);
  EXPECT_EQ(FieldValues(text, "EPMode"), Strings{"Disabled"});
  EXPECT_EQ(FieldValues(text, "Function Number"), (Strings{"0", "1", "2", "3", "4", "5"}));
  oneGig.nuxx.func[9].flags = 0x3;
  text = Answer(varden1g, oneGig);
  EXPECT_EQ(FieldValues(text, "EPMode"), Strings{"Enabled"});
  EXPECT_EQ(FieldValues(text, "Function Number"), (Strings{"0", "1", "2", "3", "4", "5", "8", "9", "12", "13"}));
}

TEST(NParAnswerTest, FailureAndSingleFunctionAnswers) {
  ConsoleCapture console;
  AdapterNParCfgCmdsProcessor mode(nullptr, "nparCfg", "-s", "", 0, 0);
  AdapterNParCfgCmdsProcessor::DisplayError(mode, kCmdHelpRequested, kOutputText, false, false);
  std::string text = console.Take();
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Unknown"});
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Unknown"});
  EXPECT_TRUE(FieldValues(text, "Reboot Required").empty());
  AdapterNParCfgCmdsProcessor::DisplayError(mode, kCmdInvalidParam, kOutputXml, true, false);
  text = console.Take();
  const auto mode_at = text.find("<field name=\"Mode\">");
  const auto reboot_at = text.find("<field name=\"Reboot Required\">");
  const auto message_at = text.find("Failed, Invalid Parameter");
  EXPECT_LT(mode_at, reboot_at);
  EXPECT_LT(reboot_at, message_at);
  AdapterNParCfgCmdsProcessor::DisplayAdapterDefCfg(mode, kOutputText, true, true);
  text = console.Take();
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Single Function"});
  EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"true"});
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Unsupported Mode"});
  EXPECT_NE(text.find("Message: Unsupported Mode\nNPAR: *****"), std::string::npos) << text;
}

// A function whose partition read fails, answering `result`.
class ReadFailing : public testing::FakeFunction {
 public:
  explicit ReadFailing(objects::DvResult failure) { partsResult = failure; }
};

class NParCommandTest : public testing::FakeHostTest {
 protected:
  std::string Get(const std::string& word, std::uint32_t* status) {
    ConsoleCapture console;
    std::vector<std::string> args{word};
    *status = AdapterNParCfgCmdsProcessor::CmdGetCommon(mode_, args, kOutputText);
    return console.Take();
  }
  // A current-family adapter of two ports at bus 7 with one NIC function on port 0.
  testing::FakePort& CurrentAdapter(std::uint32_t ports = 2) { return Board(Adapter(6, ports)).Port(0, 7); }
  testing::FakeAdapter& Board(const objects::DvPhyAdapterInfo& info) {
    testing::FakeAdapter& a = host_.Add(info.nic_type, info.max_phy_ports);
    a.info = info;
    return a;
  }
  AdapterNParCfgCmdsProcessor mode_{nullptr, "nparCfg", "-s", "", 0, 0};
};

TEST_F(NParCommandTest, TheWalkTakesTheFirstRecordThatReads) {
  auto& port = CurrentAdapter();
  port.Storage(0);  // no NIC device
  auto& failing = port.Nic(1);
  failing.partsResult = 1;
  auto& good = port.Nic(2);
  good.currentParts.mode_flags = 4;
  std::uint32_t status = 99;
  std::string text = Get("Adapter_0_7_0", &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Tkmo"});

  // Every read fails: the last failure, with the failure answer.
  good.partsResult = 36;
  text = Get("adapter_0_7_0", &status);
  EXPECT_EQ(status, 36u);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Unknown"});
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Unknown"});
}

TEST_F(NParCommandTest, APortWithoutNicFunctionsAnswersAdapterNotFound) {
  auto& port = CurrentAdapter();
  port.Storage(0);
  port.Storage(1);
  port.failingFunctions = {1};
  std::uint32_t status = 99;
  const std::string text = Get("Adapter_0_7_0", &status);
  EXPECT_EQ(status, kCmdAdapterNotFound);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Adapter Not Found"});
}

TEST_F(NParCommandTest, GatesAndResolverStatuses) {
  auto& port = CurrentAdapter(5);
  port.Nic(0).currentParts.mode_flags = 1;
  host_.Add(4, 1).Port(0, 8).Nic(0);
  Board(Adapter(6, 2, 0x1C5B, 0x1183)).Port(0, 9).Nic(0).currentParts.mode_flags = 1;
  auto& fsgt = Board(Adapter(5, 2, 0x1E3C, 0x2200, 0x168A, 0x1D7A));
  fsgt.info.adapter_word_d = 6;
  fsgt.Port(0, 10).Nic(0).tenGigParts.flags = 1;
  struct Case {
    const char* word;
    std::uint32_t status;
    const char* message;
  } cases[] = {
      {"Adapter_0_7_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},  // five ports
      {"Adapter_0_8_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},  // kind 4
      {"Adapter_0_9_0", kCmdFeatureNotSupported, "Failed, Feature Not Supported"},  // restricted board
      {"Adapter_0_10_0", kCmdFsgtManaged, "Failed, Feature supported using Fsgt config"},
      {"Adapter_0_11_0", kCmdAdapterNotFound, "Failed, Adapter Not Found"},
      {"Port_0_7_0_0", kCmdInvalidParam, "Failed, Invalid Parameter"},
      {"help", kCmdHelpRequested, "Failed, Unknown"},
  };
  for (const Case& c : cases) {
    std::uint32_t status = 99;
    const std::string text = Get(c.word, &status);
    EXPECT_EQ(status, c.status) << c.word;
    EXPECT_EQ(FieldValues(text, "Message"), Strings{c.message}) << c.word;
    EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Unknown"}) << c.word;
  }
}

// The staging and apply commands: the Tkmo gate of the Ulm boards, the staged file named from the
// matched port, and (for setportcfg) functions whose information cannot be read passed over.
TEST_F(NParCommandTest, SelectionForTheStagingCommands) {
  auto& ulm = Board(Adapter(5, 2, 0x1A9E, 0x5100, 0x168A, 0x1D7A));
  ulm.info.adapter_word_d = 4;
  ulm.Port(0, 5).Nic(0).tenGigParts.flags = 4;
  auto& port = CurrentAdapter();
  auto& unreadable = port.Nic(0);
  unreadable.infoResult = 1;
  unreadable.currentParts.mode_flags = 4;
  port.Nic(1).currentParts.mode_flags = 1;

  NParTarget target;
  EXPECT_EQ(AdapterNParCfgCmdsProcessor::SelectAdapter({"Adapter_0_5_0"}, NParCommand::kGet, "CmdGetCommon", target),
            kCmdSuccess);
  EXPECT_EQ(target.record.hoxx.flags, 4u);
  EXPECT_EQ(target.stagedPath, "");
  for (NParCommand command : {NParCommand::kSet, NParCommand::kSetPortCfg, NParCommand::kSetFuncCfg}) {
    NParTarget refused;
    EXPECT_EQ(AdapterNParCfgCmdsProcessor::SelectAdapter({"Adapter_0_5_0"}, command, "CmdSetCommon", refused),
              kCmdTkmoNotSupported);
  }

  NParTarget set;
  EXPECT_EQ(AdapterNParCfgCmdsProcessor::SelectAdapter({"adapter_0_7_0x"}, NParCommand::kSet, "CmdSetCommon", set),
            kCmdSuccess);
  EXPECT_EQ(set.stagedPath, "/tmp/NParCfg_Adapter_0_7_0");
  EXPECT_EQ(set.record.nuxx.mode_flags, 4u);
  EXPECT_EQ(set.function, &unreadable);
  NParTarget portCfg;
  EXPECT_EQ(AdapterNParCfgCmdsProcessor::SelectAdapter({"Adapter_0_7_0"}, NParCommand::kSetPortCfg,
                                                       "CmdSetPortCfgCommon", portCfg),
            kCmdSuccess);
  EXPECT_EQ(portCfg.record.nuxx.mode_flags, 1u);
  EXPECT_EQ(portCfg.stagedPath, "/tmp/NParCfg_Adapter_0_7_0");
}

TEST_F(NParCommandTest, NoHost) {
  kit::SetNoHostForTesting(true);
  std::uint32_t status = 99;
  const std::string text = Get("Adapter_0_7_0", &status);
  kit::SetNoHostForTesting(false);
  EXPECT_EQ(status, kCmdHostNotFound);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Host Not Found"});
}

}  // namespace
}  // namespace skelder::cli
