// The function's firmware operations against a stand-in firmware tool: the gate (family, a
// running operation, diagnostic mode, the driver check), the command each operation hands the
// tool as the words the tool reads, the VPD file forms, the 512-character bound, and the tool's
// status mapped to the result.

#include <tcl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "function_fixture.h"
#include "fwtool/front_end.h"

namespace skelder::objects {
namespace {

// What the stand-in tool answers and saw.
struct ToolAnswers {
  bool canUpgrade = true;
  bool interpreter = true;
  std::uint32_t status = 0;
  std::vector<std::string> words;  // the command as the tool splits it
  std::string command;
  int runs = 0;
  int deleted = 0;
  VYK_ADAPTER_INFO selected{};
  std::function<void()> during;  // run inside ProcessCommand
};
ToolAnswers* gTool = nullptr;

char gInterpreter;  // stands for the interpreter; never used as one

bool FakeCanUpgrade(const VYK_ADAPTER_INFO*) { return gTool->canUpgrade; }
Tcl_Interp* FakeCreate() { return gTool->interpreter ? reinterpret_cast<Tcl_Interp*>(&gInterpreter) : nullptr; }
void FakeProcess(Tcl_Interp* interp) {
  EXPECT_EQ(interp, reinterpret_cast<Tcl_Interp*>(&gInterpreter));
  ++gTool->runs;
  gTool->command = fwtool::g_szUpgCommand;
  gTool->selected = fwtool::SelectedNic.adapter;
  int argc = 0;
  const char** argv = nullptr;
  EXPECT_EQ(Tcl_SplitList(nullptr, fwtool::g_szUpgCommand, &argc, &argv), TCL_OK);
  gTool->words.assign(argv, argv + argc);
  Tcl_Free(reinterpret_cast<char*>(argv));
  // Once only: an operation started from inside runs without it.
  const std::function<void()> during = std::move(gTool->during);
  gTool->during = nullptr;
  if (during) during();
  fwtool::g_uUpgRetCode = gTool->status;
}
void FakeDelete(Tcl_Interp*) { ++gTool->deleted; }

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "[" : " [") + w + "]";
  return out;
}

class FunctionFirmwareTest : public testing::FunctionTest {
 protected:
  FunctionFirmwareTest() { gTool = &tool_; }
  ~FunctionFirmwareTest() override { gTool = nullptr; }

  DvFunction& Current() { return Network(testing::NetworkRecord(kNicCurrent, 4, 0, 0)); }
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = root_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  ToolAnswers tool_;
  testing::StandIn<FirmwareToolEntries> toolEntries_{
      {FakeCanUpgrade, FakeCreate, FakeProcess, FakeDelete, fwtool::GetNvmCfgOptionByNumber, fwtool::SetNvmCfgOptionByNumber}};
};

TEST_F(FunctionFirmwareTest, CommandTextsAsTheToolReadsThem) {
  const std::string vpd = File("vpd.txt", "PN12345 Rev A\nsecond line\n");
  struct Row {
    const char* name;
    std::function<DvResult(DvFunction&, std::uint32_t*)> run;
    const char* text;
    const char* words;
  };
  const Row rows[] = {
      {"upgrade with both flags",
       [](DvFunction& f, std::uint32_t* s) { return f.FwUpg(1, 1, "-yzb", "/vmfs/fw.yzb", "/var/tmp/dump.bin", s); },
       "upgrade -noreset -F -yzb /vmfs/fw.yzb", "[upgrade] [-noreset] [-F] [-yzb] [/vmfs/fw.yzb]"},
      {"upgrade without flags",
       [](DvFunction& f, std::uint32_t* s) { return f.FwUpg(0, 0, "-mfw", "/vmfs/mfw.bin", "", s); },
       "upgrade -mfw /vmfs/mfw.bin", "[upgrade] [-mfw] [/vmfs/mfw.bin]"},
      {"only noReset",
       [](DvFunction& f, std::uint32_t* s) { return f.FwUpg(1, 0, "-mfw", "/a", "", s); }, "upgrade -noreset -mfw /a",
       "[upgrade] [-noreset] [-mfw] [/a]"},
      {"an option that only begins like a VPD form",
       [](DvFunction& f, std::uint32_t* s) { return f.FwUpg(0, 1, "-vpdv0x", "/a", "", s); },
       "upgrade -F -vpdv0x /a", "[upgrade] [-F] [-vpdv0x] [/a]"},
      {"VPD V0 without the line feed",
       [&](DvFunction& f, std::uint32_t* s) { return f.FwUpg(0, 0, "-vpdv0", ("\"" + vpd + "\"").c_str(), "", s); },
       "cfg -noreset -vpdv0 {PN12345 Rev A}", "[cfg] [-noreset] [-vpdv0] [PN12345 Rev A]"},
      {"VPD YB with the line feed",
       [&](DvFunction& f, std::uint32_t* s) { return f.FwUpg(1, 1, "-vpdyb", ("'" + vpd + "'").c_str(), "", s); },
       "cfg -vpdyb {PN12345 Rev A\n}", "[cfg] [-vpdyb] [PN12345 Rev A\n]"},
      {"dump", [](DvFunction& f, std::uint32_t* s) { return f.FwDump("/tmp/nvram.bin", s); }, "_dump /tmp/nvram.bin",
       "[_dump] [/tmp/nvram.bin]"},
      {"restore", [](DvFunction& f, std::uint32_t* s) { return f.FwRestore("/tmp/nvram.bin", s); },
       "_prg 0 /tmp/nvram.bin", "[_prg] [0] [/tmp/nvram.bin]"},
      {"a path of Tcl's own characters stays one word",
       [](DvFunction& f, std::uint32_t* s) { return f.FwUpg(1, 1, "-yzb", "/x/[exec ls] $x;\"q\" {", "", s); },
       nullptr, "[upgrade] [-noreset] [-F] [-yzb] [/x/[exec ls] $x;\"q\" {]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tool_ = ToolAnswers{};
    DvFunction& f = Current();
    std::uint32_t status = 77;
    EXPECT_EQ(row.run(f, &status), kDvOk);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(tool_.runs, 1);
    EXPECT_EQ(tool_.deleted, 1);
    if (row.text != nullptr) {
      EXPECT_EQ(tool_.command, row.text);
    }
    EXPECT_EQ(Joined(tool_.words), row.words);
    EXPECT_EQ(f.IsInDiag(), 0u);
  }
}

TEST_F(FunctionFirmwareTest, ToolStatusesAndTheirResults) {
  struct Row {
    std::uint32_t tool;
    DvResult result;
  };
  const Row rows[] = {{0, kDvOk}, {95, kDvRebootRequired}, {2, kDvFailed}, {166, kDvFailed}, {14, kDvFailed}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tool);
    tool_.status = row.tool;
    std::uint32_t status = 0;
    EXPECT_EQ(Current().FwUpg(1, 1, "-yzb", "/fw.yzb", "/var/tmp/dump.bin", &status), row.result);
    EXPECT_EQ(status, row.tool);
    std::uint32_t dump = 0;
    EXPECT_EQ(Current().FwDump("/d", &dump), row.result);
    EXPECT_EQ(dump, row.tool);
  }
}

TEST_F(FunctionFirmwareTest, TheGate) {
  // Families the tool does not serve: 16, nothing run.
  for (std::uint32_t type : {0u, 2u, 3u, 7u}) {
    std::uint32_t status = 0;
    EXPECT_EQ(Network(testing::NetworkRecord(type, 4, 0, 0)).FwUpg(1, 1, "-yzb", "/f", "", &status), kDvFailed);
    EXPECT_EQ(status, 16u);
  }
  // The driver check: 16.
  tool_.canUpgrade = false;
  std::uint32_t status = 0;
  EXPECT_EQ(Current().FwRestore("/f", &status), kDvFailed);
  EXPECT_EQ(status, 16u);
  tool_.canUpgrade = true;
  // No interpreter: 14 in both statuses.
  tool_.interpreter = false;
  EXPECT_EQ(Current().FwUpg(1, 1, "-yzb", "/f", "", &status), kDvFailed);
  EXPECT_EQ(status, 14u);
  EXPECT_EQ(fwtool::g_uUpgRetCode, 14u);
  tool_.interpreter = true;
  EXPECT_EQ(tool_.runs, 0);

  // In diagnostic mode: 8, and the function stays in it.
  DvFunction& f = Current();
  ASSERT_EQ(f.InitDiag(), kDvOk);
  EXPECT_EQ(f.FwUpg(1, 1, "-yzb", "/f", "", &status), kDvFailed);
  EXPECT_EQ(status, 8u);
  EXPECT_EQ(f.IsInDiag(), 1u);
  ASSERT_EQ(f.UnInitDiag(), kDvOk);

  // An operation started inside a running one (of another function) is refused with 8, and
  // the counter is back afterwards.
  DvFunction& other = Current();
  std::uint32_t inner = 0;
  DvResult innerResult = 0;
  std::uint32_t diagDuring = 0;
  tool_.during = [&] {
    diagDuring = f.IsInDiag();
    innerResult = other.FwDump("/d", &inner);
  };
  EXPECT_EQ(f.FwUpg(1, 1, "-yzb", "/f", "", &status), kDvOk);
  EXPECT_EQ(diagDuring, 1u);
  EXPECT_EQ(innerResult, kDvFailed);
  EXPECT_EQ(inner, 8u);
  EXPECT_EQ(f.IsInDiag(), 0u);
  EXPECT_EQ(other.FwDump("/d", &inner), kDvOk);
  EXPECT_EQ(inner, 0u);
  // Without a status variable the result alone tells.
  EXPECT_EQ(Network(testing::NetworkRecord(0, 4, 0, 0)).FwUpg(1, 1, "-yzb", "/f", "", nullptr), kDvFailed);
}

TEST_F(FunctionFirmwareTest, TheToolWorksOnTheFunctionsRecords) {
  VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicTenGig, 7, 0, 1);
  info.device_id = 0x168a;
  VYK_PLOR_ADAPTER_INFO_EX details{};
  details.version = kPlorInfoVersion;
  details.uMaxPhyPorts = 2;
  DvFunction& f = Network(info, &details);
  std::uint32_t status = 0;
  ASSERT_EQ(f.FwUpg(1, 1, "-yzb", "/f", "", &status), kDvOk);
  EXPECT_EQ(tool_.selected.device_id, 0x168au);
  EXPECT_EQ(PciBus(tool_.selected), 7u);
  EXPECT_EQ(fwtool::SelectedNic.details.uMaxPhyPorts, 2u);  // kept after the run
}

TEST_F(FunctionFirmwareTest, UnreadableVpdFilesAndArguments) {
  const std::string empty = File("empty.txt", "");
  const std::string longPath = "\"" + root_ + "/" + std::string(300, 'p') + "\"";
  const std::string fitting = File(std::string(255 - root_.size() - 1, 'q'), "V0 text\n");
  struct Row {
    const char* name;
    std::string argument;
    std::uint32_t status;
  };
  const Row rows[] = {
      {"missing file", "\"" + root_ + "/none.txt\"", 13},
      {"empty file", "\"" + empty + "\"", 13},
      {"a folder", "\"" + root_ + "\"", 13},
      {"no enclosing characters", "x", 13},
      {"nothing", "", 13},
      {"longer than the path buffer", longPath, 13},
      {"a path of exactly 255 characters", "\"" + fitting + "\"", 0},
  };
  for (const char* option : {"-vpdv0", "-vpdyb"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(option) + " " + row.name);
      tool_.runs = 0;
      std::uint32_t status = 77;
      EXPECT_EQ(Current().FwUpg(0, 0, option, row.argument.c_str(), "", &status), row.status == 0 ? kDvOk : kDvFailed);
      EXPECT_EQ(status, row.status);
      EXPECT_EQ(tool_.runs, row.status == 0 ? 1 : 0);
    }
  }
}

TEST_F(FunctionFirmwareTest, ACommandThatDoesNotFitIsRefused) {
  // "upgrade -noreset -F -yzb " is 25 characters; 486 more fill the 511.
  const std::string fits(511 - 25, 'f');
  std::uint32_t status = 0;
  EXPECT_EQ(Current().FwUpg(1, 1, "-yzb", fits.c_str(), "", &status), kDvOk);
  EXPECT_EQ(tool_.command.size(), 511u);
  const std::string tooLong(511 - 24, 'f');
  tool_.runs = 0;
  EXPECT_EQ(Current().FwUpg(1, 1, "-yzb", tooLong.c_str(), "", &status), kDvFailed);
  EXPECT_EQ(status, 2u);
  EXPECT_EQ(tool_.runs, 0);
  // A word that grows when quoted counts with its quoting.
  const std::string quoted = std::string(502, 'f') + " x";  // 510 as it is, 512 braced
  EXPECT_EQ(Current().FwDump(quoted.c_str(), &status), kDvFailed);
  EXPECT_EQ(status, 2u);
  // Missing words are the tool's parameter error too.
  EXPECT_EQ(Current().FwUpg(1, 1, nullptr, "/f", "", &status), kDvFailed);
  EXPECT_EQ(status, 2u);
  EXPECT_EQ(Current().FwRestore(nullptr, &status), kDvFailed);
  EXPECT_EQ(status, 2u);
}

}  // namespace
}  // namespace skelder::objects
