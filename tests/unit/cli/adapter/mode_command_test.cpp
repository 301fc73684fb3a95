// The `mode` sub-mode over a device tree in memory: the mode words of both families' records
// (also those the library never reports), the walk to the first record, the gates of get and
// set and where they stand against the read, the record written (mode flags by family and board,
// the EP mode, the check's corrections) and the write's answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter/model_boards.h"
#include "cli/cmd_status.h"
#include "cli/modes/config_mode/adapter_mode_cmds_processor.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "console_capture.h"
#include "platform/product_data.h"
#include "port/fake_port_tree.h"
#include "text_fields.h"

namespace skelder::cli {
namespace {

using objects::DvPhyAdapterInfo;
using testing::Board;
using testing::ConsoleCapture;
using testing::FieldValues;
using Strings = std::vector<std::string>;

constexpr std::uint32_t kTenGig = 5, kCurrent = 6;

DvPhyAdapterInfo PlainTenGig() {
  return Board(
      [](const DvPhyAdapterInfo& a) {
        return a.vendor_id == product::kPelorinVendorId && a.subsystem_vendor_id == product::kPelorinVendorId &&
               !IsUlmHoxxBoard(a) && !HasOneGigPorts(a) && !IsVardenAdapter(a);
      },
      kTenGig, 2);
}
// A Tovo 10G board outside the firmware gate, whose single-function mode is not allowed.
DvPhyAdapterInfo TovoTenGig() {
  return Board(
      [](const DvPhyAdapterInfo& a) {
        return IsTovoHoxxAdapter(a) && a.vendor_id == product::kPelorinVendorId && !IsTovoSfModeAllowed(a);
      },
      kTenGig, 2);
}
// The maker's gated Tovar board (its firmware versions cannot be read here).
DvPhyAdapterInfo GatedTovoTenGig() {
  return Board([](const DvPhyAdapterInfo& a) { return IsTovoHoxxAdapter(a) && a.vendor_id == product::kMakerVendorId; },
               kTenGig, 2);
}
DvPhyAdapterInfo UlmTenGig() { return Board(IsUlmHoxxBoard, kTenGig, 2); }
DvPhyAdapterInfo Lka(std::uint32_t ports = 2) {
  return Board([](const DvPhyAdapterInfo& a) { return IsGenericLkaAdapter(a) && !IsTkmoSupported(a) &&
                                                      !IsIbftBootUnsupported(a) && !IsNoMultiFunctionBoard(a); },
               kCurrent, ports);
}
DvPhyAdapterInfo TkmoCurrent() {
  return Board([](const DvPhyAdapterInfo& a) { return IsTkmoSupported(a) && !IsIbftBootUnsupported(a); }, kCurrent, 2);
}
DvPhyAdapterInfo VardenWkb() {
  return Board([](const DvPhyAdapterInfo& a) { return IsVardenNuxxAdapter(a) && IsWkbAdapter(a); }, kCurrent, 2);
}
DvPhyAdapterInfo NoMultiFunction() { return Board(IsNoMultiFunctionBoard, kCurrent, 2); }
DvPhyAdapterInfo TovoCurrent() { return Board(IsTovoNuxxAdapter, kCurrent, 2); }
// A Tovo 10G board in Fsgt mode (a current-family one meets the boot-code gate first).
DvPhyAdapterInfo Fsgt() {
  DvPhyAdapterInfo a = TovoTenGig();
  a.adapter_word_d = 6;
  return a;
}

class ModeCommandTest : public testing::FakeHostTest {
 protected:
  // The adapter at 0:7:0 with one port.
  testing::FakePort& Adapter(const DvPhyAdapterInfo& info) {
    testing::FakeAdapter& a = host_.Add(info.nic_type, info.max_phy_ports);
    a.info = info;
    return a.Port(0, 7);
  }
  // A port whose one function has a NIC device and reads `flags` as its record's mode.
  testing::FakeFunction& Function(const DvPhyAdapterInfo& info, std::uint32_t flags = 1) {
    testing::FakeFunction& f = Adapter(info).Nic(0);
    f.tenGigParts.flags = flags;
    f.currentParts.mode_flags = flags;
    for (NUXX_FUNC_PART_CFG& fn : f.currentParts.func) fn.capabilities = 0x0E;
    return f;
  }
  std::string Run(kit::CommandBody body, std::vector<std::string> args, std::uint32_t* status) {
    ConsoleCapture console;
    *status = body(mode_, args, kOutputText);
    return console.Take();
  }
  std::string Get(std::uint32_t* status) { return Run(&AdapterModeCmdsProcessor::CmdGetCommon, {"Adapter_0_7_0"}, status); }
  std::string Set(std::vector<std::string> words, std::uint32_t* status) {
    words.insert(words.begin(), "Adapter_0_7_0");
    return Run(&AdapterModeCmdsProcessor::CmdSetCommon, words, status);
  }
  AdapterModeCmdsProcessor mode_{nullptr, "mode", "-s", "", 0, 0};
};

TEST_F(ModeCommandTest, ModeWordsOfBothFamilies) {
  struct Case {
    DvPhyAdapterInfo board;
    std::uint32_t flags;
    const char* word;
  };
  const Case cases[] = {
      {PlainTenGig(), 0, "Single-Function"}, {PlainTenGig(), 1, "Multi-Function"}, {PlainTenGig(), 2, "Multi-Function"},
      {PlainTenGig(), 6, "Multi-Function"},  {PlainTenGig(), 4, "Tkmo"},            {PlainTenGig(), 8, "Unknown"},
      {Lka(), 0, "Single-Function"},         {Lka(), 1, "Multi-Function"},         {Lka(), 5, "Multi-Function"},
      {Lka(), 4, "Tkmo"},                    {Lka(), 2, "Unknown"},                {Lka(), 0x10, "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.board.nic_type) + " flags " + std::to_string(c.flags));
    host_.adapters.clear();
    Function(c.board, c.flags);
    std::uint32_t status = 99;
    const std::string text = Get(&status);
    EXPECT_EQ(status, kCmdSuccess);
    EXPECT_EQ(FieldValues(text, "Message"), Strings{"Success"});
    EXPECT_EQ(FieldValues(text, "Mode"), Strings{c.word});
    EXPECT_TRUE(FieldValues(text, "Reboot Required").empty());
  }
}

TEST_F(ModeCommandTest, GetTakesTheFirstRecordThatReads) {
  testing::FakePort& port = Adapter(Lka());
  port.Nic(0).partsResult = 1;
  port.Storage(1);
  port.failingFunctions = {2};
  port.Nic(2);
  port.Nic(3).currentParts.mode_flags = 4;
  std::uint32_t status = 99;
  EXPECT_EQ(FieldValues(Get(&status), "Mode"), Strings{"Tkmo"});
  EXPECT_EQ(status, kCmdSuccess);

  host_.adapters.clear();
  Adapter(PlainTenGig()).Nic(0).partsResult = 1;
  const std::string text = Get(&status);
  EXPECT_EQ(status, kCmdReadError);
  EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Cfg Read Error"});
  EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Unknown"});
}

TEST_F(ModeCommandTest, GetGatesStandBeforeTheRead) {
  // Fsgt mode answers 40 without a read; the firmware and restricted-board gates of set do not
  // stand in get's way; more ports than a record holds are not refused by a read of its mode.
  struct Case {
    const char* name;
    DvPhyAdapterInfo board;
    std::uint32_t status;
    int reads;
  };
  DvPhyAdapterInfo wide = Lka(5);
  const Case cases[] = {
      {"Fsgt", Fsgt(), kCmdFsgtManaged, 0},
      {"second gigabit family", Board(IsLkaAdapter, 4, 2), kCmdFeatureNotSupported, 0},
      {"old Tovo boot code", TovoCurrent(), kCmdSuccess, 1},
      {"restricted board", Board(IsIbftBootUnsupported, kCurrent, 2), kCmdSuccess, 1},
      {"five ports", wide, kCmdSuccess, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.adapters.clear();
    testing::FakeFunction& f = Function(c.board);
    std::uint32_t status = 99;
    Get(&status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(f.partsReads, c.reads);
  }
}

TEST_F(ModeCommandTest, SetWritesTheModeAsOneWholeWord) {
  struct Case {
    DvPhyAdapterInfo board;
    std::uint32_t before;
    const char* word;
    std::uint32_t written;
    const char* shown;
  };
  const Case cases[] = {
      {PlainTenGig(), 0, "Multi-Function", 1, "Multi-Function"},
      {PlainTenGig(), 7, "single-function", 0, "Single-Function"},
      {TovoTenGig(), 0, "MULTI-FUNCTION", 2, "Multi-Function"},
      {UlmTenGig(), 1, "tkmo", 4, "Tkmo"},
      {Lka(), 0, "Multi-Function", 1, "Multi-Function"},
      {Lka(), 5, "Single-Function", 0, "Single-Function"},
      {TkmoCurrent(), 1, "Tkmo", 4, "Tkmo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    host_.adapters.clear();
    testing::FakeFunction& f = Function(c.board, c.before);
    std::uint32_t status = 99;
    const std::string text = Set({c.word}, &status);
    ASSERT_EQ(status, kCmdSuccess) << text;
    const std::uint32_t written = c.board.nic_type == kTenGig ? f.tenGigWritten.at(0).flags
                                                              : f.currentWritten.at(0).mode_flags;
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(FieldValues(text, "Mode"), Strings{c.shown});
    // The success answer puts "Message" before "Reboot Required".
    EXPECT_NE(text.find("Message: Success\nReboot Required: true\nMode: "), std::string::npos) << text;
  }
}

TEST_F(ModeCommandTest, WriteAnswers) {
  struct Case {
    objects::DvResult answer;
    std::uint32_t status;
  };
  for (const Case& c : {Case{0, kCmdSuccess}, Case{201, kCmdSuccess}, Case{36, kCmdCfgUpdateError},
                        Case{1, kCmdCfgUpdateError}}) {
    for (const DvPhyAdapterInfo& board : {PlainTenGig(), Lka()}) {
      SCOPED_TRACE(std::to_string(board.nic_type) + " answers " + std::to_string(c.answer));
      host_.adapters.clear();
      Function(board).writeResult = c.answer;
      std::uint32_t status = 99;
      const std::string text = Set({"Single-Function"}, &status);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{c.status == kCmdSuccess ? "true" : "false"});
      if (c.status != kCmdSuccess) {
        EXPECT_EQ(FieldValues(text, "Message"), Strings{"Failed, Cfg Update Error"});
        EXPECT_NE(text.find("Reboot Required: false\nMessage: "), std::string::npos) << text;
      }
    }
  }
}

TEST_F(ModeCommandTest, SetRefusalsWriteNothing) {
  struct Case {
    const char* name;
    DvPhyAdapterInfo board;
    Strings words;
    std::uint32_t status;
    int reads;  // the partition reads before the refusal
  };
  const Case cases[] = {
      {"no mode word", Lka(), {}, kCmdInvalidParam, 0},
      {"another word", Lka(), {"Multi"}, kCmdInvalidParam, 0},
      {"the word with a blank", Lka(), {"Single Function"}, kCmdInvalidParam, 0},
      {"second gigabit family", Board(IsLkaAdapter, 4, 2), {"Tkmo"}, kCmdFeatureNotSupported, 0},
      {"five ports", Lka(5), {"Multi-Function"}, kCmdFeatureNotSupported, 0},
      {"Tovo boot code unreadable", TovoCurrent(), {"Multi-Function"}, kCmdFeatureNotSupported, 0},
      {"restricted board", Board(IsIbftBootUnsupported, kCurrent, 2), {"Single-Function"}, kCmdFeatureNotSupported, 0},
      {"Fsgt", Fsgt(), {"Single-Function"}, kCmdFsgtManaged, 0},
      {"Tkmo on a 10G board that is not Ulm's", PlainTenGig(), {"Tkmo"}, kCmdParamError, 0},
      {"Tkmo on a current board without it", Lka(), {"Tkmo"}, kCmdParamError, 0},
      {"multi-function on the board without it", NoMultiFunction(), {"Multi-Function"}, kCmdFeatureNotSupported, 0},
      {"EP mode on a board that is not Varden", Lka(), {"Single-Function", "--ep-mode", "Enabled"}, kCmdParamError, 0},
      {"another EP mode word", VardenWkb(), {"Multi-Function", "-E", "yes"}, kCmdInvalidParam, 0},
      {"an empty EP mode word on a board that is not Varden", Lka(), {"Multi-Function", "-e", ""}, kCmdParamError, 0},
      {"firmware too old for multi-function", GatedTovoTenGig(), {"Multi-Function"}, kCmdFirmwareNotSupported, 1},
      {"no return to single-function", TovoTenGig(), {"Single-Function"}, kCmdFeatureNotSupported, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.adapters.clear();
    testing::FakeFunction& f = Function(c.board);
    std::uint32_t status = 99;
    const std::string text = Set(c.words, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(f.partsReads, c.reads);
    EXPECT_TRUE(f.tenGigWritten.empty() && f.currentWritten.empty());
    EXPECT_EQ(FieldValues(text, "Reboot Required"), Strings{"false"});
    EXPECT_EQ(FieldValues(text, "Mode"), Strings{"Unknown"});
  }
}

TEST_F(ModeCommandTest, EpModeOnAVardenBoard) {
  struct Case {
    Strings words;
    bool upperEnabled;
  };
  const Case cases[] = {
      {{"Multi-Function", "--ep-mode", "Enabled"}, true},
      {{"Multi-Function", "-e", "ENABLED"}, true},
      {{"Multi-Function", "--ep-mode", "disabled"}, false},
      {{"Multi-Function", "--ep-mode", ""}, false},  // the empty word: EP mode off
      {{"Multi-Function"}, false},
      {{"Multi-Function", "--ep-mode"}, false},  // no value: the option counts as absent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size());
    host_.adapters.clear();
    testing::FakeFunction& f = Function(VardenWkb());
    for (int k = 8; k < 16; ++k) f.currentParts.func[k].flags = 0x03;
    std::uint32_t status = 99;
    Set(c.words, &status);
    ASSERT_EQ(status, kCmdSuccess);
    const NUXX_NIC_PART_CFG& written = f.currentWritten.at(0);
    for (int k = 0; k < 16; ++k) {
      EXPECT_EQ(written.func[k].flags, (k < 8 || c.upperEnabled) ? 0x03 : 0x00) << k;
    }
  }
  // On a 10G adapter the option is not looked at.
  host_.adapters.clear();
  testing::FakeFunction& f = Function(PlainTenGig());
  std::uint32_t status = 99;
  Set({"Multi-Function", "--ep-mode", "bogus"}, &status);
  EXPECT_EQ(status, kCmdSuccess);
  EXPECT_EQ(f.tenGigWritten.size(), 1u);
}

TEST_F(ModeCommandTest, ARecordBreakingThePartitionRulesIsCorrectedAndWritten) {
  testing::FakeFunction& f = Function(Lka(), 0);
  f.currentParts.func[0].flags = 0x0D;  // both storage protocols
  f.currentParts.func[0].min_bw = 60;
  f.currentParts.func[0].max_bw = 100;
  f.currentParts.func[2].min_bw = 30;  // port 0 sums 90
  f.currentParts.func[2].max_bw = 100;
  std::uint32_t status = 99;
  Set({"Multi-Function"}, &status);
  ASSERT_EQ(status, kCmdSuccess);
  const NUXX_NIC_PART_CFG& written = f.currentWritten.at(0);
  EXPECT_EQ(written.func[0].flags, 0x09);
  for (const NUXX_FUNC_PART_CFG& fn : written.func) EXPECT_EQ(fn.min_bw, 0);
}

TEST_F(ModeCommandTest, ResolverStatusesAndTheirAnswers) {
  Function(Lka());
  struct Case {
    Strings args;
    std::uint32_t status;
    const char* message;
  };
  const Case cases[] = {
      {{"help"}, kCmdHelpRequested, "Failed, Unknown"},
      {{"Port_0_7_0_0"}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {{}, kCmdInvalidParam, "Failed, Invalid parameter"},
      {{"Adapter_0_8_0"}, kCmdAdapterNotFound, "Failed, Adapter not found"},
  };
  for (const Case& c : cases) {
    for (const bool set : {false, true}) {
      SCOPED_TRACE(std::string(c.message) + (set ? " set" : " get"));
      Strings args = c.args;
      if (set && !args.empty()) args.push_back("Multi-Function");
      std::uint32_t status = 99;
      const std::string text =
          Run(set ? &AdapterModeCmdsProcessor::CmdSetCommon : &AdapterModeCmdsProcessor::CmdGetCommon, args, &status);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(FieldValues(text, "Message"), Strings{c.message});
      EXPECT_EQ(FieldValues(text, "Reboot Required"), set ? Strings{"false"} : Strings{});
    }
  }
  kit::SetNoHostForTesting(true);
  std::uint32_t status = 99;
  EXPECT_EQ(FieldValues(Get(&status), "Message"), Strings{"Failed, Host not found"});
  EXPECT_EQ(status, kCmdHostNotFound);
  kit::SetNoHostForTesting(false);
}

}  // namespace
}  // namespace skelder::cli
