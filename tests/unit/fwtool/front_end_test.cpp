// The front end: the interpreter, the command table with every command text its callers send,
// the NVM option shortcuts, the adapter lock, outside text kept as data, and the host facts.

#include <sys/utsname.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fwtool/tcl_loader.h"
#include "platform/backend.h"
#include "sim/journal.h"
#include "tool_fixture.h"

namespace skelder::fwtool::testing {
namespace {

TEST_F(ToolTest, InterpreterHasTheCommandTableAndIsDeleted) {
  Tcl_Interp* interp = CreateUpgInterp();
  ASSERT_NE(interp, nullptr);
  EXPECT_EQ(g_bTclInitialized, 1);
  for (const ToolCommandRow& row : ToolCommandTable()) {
    Tcl_CmdInfo info;
    EXPECT_NE(Tcl_GetCommandInfo(interp, row.name, &info), 0) << row.name;
  }
  EXPECT_NE(SessionOf(interp), nullptr);
  Tcl_DeleteInterp(interp);

  // ProcessCommand on an interpreter that is not the tool's reaches nothing.
  Tcl_Interp* plain = Tcl_CreateInterp();
  g_uUpgRetCode = kToolOk;
  ProcessCommand(plain);
  EXPECT_EQ(g_uUpgRetCode, kToolDeviceUnavailable);
  Tcl_DeleteInterp(plain);
}

// The library is loaded by its shared name at the tool's first use: a name that is missing or
// names no Tcl library is refused, the stubs table untouched, and the tool still starts.
TEST_F(ToolTest, ALibraryThatIsNotTclIsRefusedAndTheToolStillStarts) {
  for (const char* name : {"libskelder-no-such-library.so", "libz.so.1"}) {
    EXPECT_FALSE(LoadTclLibraryNamed(name)) << name;
  }
  ASSERT_TRUE(LoadTclLibrary());
  Tcl_Interp* interp = CreateUpgInterp();
  ASSERT_NE(interp, nullptr);
  EXPECT_EQ(Tcl_Eval(interp, "llength {a b}"), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(interp), "2");
  Tcl_DeleteInterp(interp);
}

struct CommandCase {
  const char* interface;
  std::vector<std::string> words;  // "@name" is the path of a scratch file
  std::uint32_t status;
};

// Every command text of the callers (the function object's firmware operations, the NVM option
// shortcuts, the bundle's tag table) with the status it leaves on each family.
const CommandCase kCommands[] = {
    {"vmnic0", {"q"}, kToolOk},
    {"vmnic0", {"_reset"}, kToolOk},
    {"vmnic0", {"bogus", "word"}, kToolUnknownCommand},
    {"vmnic3", {"cfg", "38=1"}, kToolOk},
    {"vmnic3", {"cfg", "38=0", "-noreset"}, kToolOk},
    {"vmnic3", {"cfg", "-show", "#38"}, kToolOk},
    {"vmnic3", {"cfg", "-show", "#4242"}, kToolNvramReadError},
    {"vmnic3", {"cfg", "38"}, kToolParameterError},
    {"vmnic0", {"cfg", "38=1"}, kToolNotApplicable},
    {"vmnic0", {"cfg", "-noreset", "-vpdv0", "PW=11W"}, kToolOk},
    {"vmnic1", {"cfg", "-vpdyb", "\"YB text\n\""}, kToolNvramWriteError},  // the adapter has no NVRAM
    {"vmnic3", {"cfg", "-vpdyb", "\"YB text\n\""}, kToolNotApplicable},
    {"vmnic0", {"upgrade", "-noreset", "-F", "-yzb", "@image"}, kToolInvalidYzbImage},
    {"vmnic3", {"upgrade", "-noreset", "-F", "-yzb", "@image"}, kToolInvalidYzbImage},
    {"vmnic1", {"upgrade", "-F", "-zot", "@image"}, kToolNvramProgramError},
    {"vmnic0", {"upgrade", "-F", "-zot", "@image"}, kToolOk},
    {"vmnic0", {"upgrade", "-F", "-mfw", "@image"}, kToolOk},
    {"vmnic0", {"upgrade", "-F", "-l2t", "@image"}, kToolOk},
    {"vmnic0", {"upgrade", "-F", "-ib_ipv4n6", "@image"}, kToolOk},
    {"vmnic0", {"upgrade", "-F", "-feb", "@image"}, kToolOk},
    {"vmnic0", {"upgrade", "-F", "-wyc", "@image"}, kToolParameterError},
    {"vmnic2", {"upgrade", "-F", "-phy_aq", "@image"}, kToolPhyUpgradeError},  // the 10G PHY writer is not built
    {"vmnic0", {"phy", "-upg", "@image"}, kToolPhyUpgradeError},
    {"vmnic1", {"phy", "-upg", "@image"}, kToolNotApplicable},
    {"vmnic0", {"upgrade", "-F", "-m_pn", "@modules"}, kToolOk},
    {"vmnic0", {"upgrade", "-noreset", "-F", "-vpd", "@vpd"}, kToolOk},
    {"vmnic0", {"upgrade", "-F", "-m_pn", "@missing"}, kToolImageCreateError},
    {"vmnic0", {"upgrade", "-F", "-zot", "@missing"}, kToolFileOpenError},
    {"vmnic0", {"upgrade", "-F", "-zot", "@empty"}, kToolFileSizeError},
    {"vmnic0", {"upgrade", "-F", "-zot"}, kToolParameterError},
    {"vmnic0", {"_dump", "@dump0"}, kToolOk},
    {"vmnic0", {"_dump", "-vpd", "@vpd_out"}, kToolOk},
    {"vmnic0", {"_dump", "-l2c", "@l2c_out"}, kToolNoDirectory},
    {"vmnic0", {"_dump", "-zot", "@zot_out"}, kToolOk},
    {"vmnic0", {"_dump", "@image"}, kToolFileOpenError},
    {"vmnic0", {"_prg", "0", "@dump0"}, kToolOk},
    {"vmnic0", {"_prg", "3", "@dump0"}, kToolParameterError},
    {"vmnic3", {"_prg", "0", "@dump0"}, kToolNotApplicable},
    {"vmnic3", {"upgrade", "-F", "-zot", "@image"}, kToolOk},
    {"vmnic3", {"upgrade", "-F", "-wyc", "@image"}, kToolOk},
    {"vmnic3", {"upgrade", "-F", "-init_hw", "@image"}, kToolOk},
    {"vmnic3", {"upgrade", "-F", "-pk", "@image"}, kToolOk},
    {"vmnic3", {"upgrade", "-F", "-pldm", "@image"}, kToolOk},
    {"vmnic3", {"upgrade", "-F", "-mfw", "@image"}, kToolOk},
    {"vmnic3", {"upgrade", "-F", "-ib_ipv4n6", "@image"}, kToolParameterError},
    {"vmnic3", {"upgrade", "-F", "-optm", "@modules"}, kToolOk},
    {"vmnic3", {"upgrade", "-F", "-hw_set", "@hw_set"}, kToolOk},
    {"vmnic3", {"update_cfg", "-F", "@image"}, kToolOk},
    {"vmnic0", {"update_cfg", "-F", "@image"}, kToolNotApplicable},
    {"vmnic3", {"phy", "-upg", "@image"}, kToolOk},
    {"vmnic3", {"_dump", "-optm", "@optm_out"}, kToolOk},
};

TEST_F(ToolTest, EveryCommandTextReachesItsHandler) {
  Start();
  Write("image", std::string(64, '\x5a'));
  Write("empty", "");
  Write("modules", "revision = 1\nJDSU, 00-01-9c, PLRXPLSCS4321N\n");
  Write("vpd", kVpdText);
  Write("hw_set", "grc, 0, 1, 0x1000, 0xff, 0x3, rmw_set\n");
  ::testing::internal::CaptureStdout();
  for (const CommandCase& c : kCommands) {
    Select(c.interface);
    std::vector<std::string> words;
    std::string text;
    for (const std::string& w : c.words) {
      words.push_back(w.starts_with('@') ? Path(w.substr(1)) : w);
      text += w + " ";
    }
    ASSERT_TRUE(MergeToolCommand(words, g_szUpgCommand, sizeof g_szUpgCommand)) << text;
    EXPECT_EQ(RunText(), c.status) << c.interface << ": " << text;
  }
  // So do the interpreter's standard channels.
  Tcl_Interp* interp = CreateUpgInterp();
  EXPECT_EQ(Tcl_Eval(interp, "puts stdout out; puts stderr err; flush stdout"), TCL_OK);
  Tcl_DeleteInterp(interp);
  // Tool messages go to the trace, never to standard output (it carries the XML answer).
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(ToolTest, NvmOptionShortcutsOnTheCurrentFamily) {
  Start();
  Select("vmnic3");
  std::uint32_t value = 0;
  EXPECT_EQ(GetNvmCfgOptionByNumber(38, &value), 0u);
  EXPECT_EQ(value, 2u);
  EXPECT_TRUE(SetNvmCfgOptionByNumber(true, 38, 1));
  EXPECT_FALSE(g_bResetRequested);
  EXPECT_EQ(GetNvmCfgOptionByNumber(38, &value), 0u);
  EXPECT_EQ(value, 1u);
  EXPECT_TRUE(SetNvmCfgOptionByNumber(false, 38, 3));
  EXPECT_TRUE(g_bResetRequested);
  // A value the option's byte cannot hold, an unknown option, a null value pointer.
  EXPECT_FALSE(SetNvmCfgOptionByNumber(true, 38, 256));
  EXPECT_EQ(g_uUpgRetCode, kToolParameterError);
  EXPECT_EQ(GetNvmCfgOptionByNumber(4242, &value), 1u);
  EXPECT_EQ(GetNvmCfgOptionByNumber(38, nullptr), 1u);
  EXPECT_EQ(g_uUpgRetCode, kToolParameterError);
  EXPECT_EQ(GetNvmCfgOptionByNumber(38, &value), 0u);
  EXPECT_EQ(value, 3u);
  // Another family: the options do not apply.
  Select("vmnic0");
  EXPECT_FALSE(SetNvmCfgOptionByNumber(true, 38, 1));
  EXPECT_EQ(g_uUpgRetCode, kToolNotApplicable);
}

TEST_F(ToolTest, RebootRequiredCountsAsSuccess) {
  Start(ToolHost(ExtendedNvram(), PlainNvram(), R"({"on": "vmnic3", "request": "command.37", "rc": 201})"));
  Select("vmnic3");
  EXPECT_EQ(Run({"cfg", "38=1", "-noreset"}), kToolRebootRequired);
  EXPECT_TRUE(ToolSucceeded(kToolRebootRequired));
  EXPECT_TRUE(SetNvmCfgOptionByNumber(true, 38, 1));
  EXPECT_EQ(g_uUpgRetCode, kToolRebootRequired);
}

TEST_F(ToolTest, BusyAdapterPresetsTheStatusAndIsNotReached) {
  Start();
  Write("modules", "revision = 1\nJDSU, *, *\n");
  Write("image", std::string(16, 'x'));
  const Bytes before = ReadNvram("vmnic0", 0, kNvramSize);
  struct Case {
    const char* interface;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"vmnic0", {"upgrade", "-F", "-m_pn", Path("modules")}},
      {"vmnic0", {"_prg", "0", Path("image")}},
      {"vmnic0", {"_dump", Path("dump")}},
      {"vmnic2", {"phy", "-upg", Path("image")}},
      {"vmnic3", {"cfg", "38=7"}},
      {"vmnic3", {"upgrade", "-F", "-zot", Path("image")}},
  };
  for (const Case& c : cases) {
    Select(c.interface);
    skelder::testing::DiagHolder other(Handle(c.interface));
    ASSERT_TRUE(other.held());
    sim::Journal().Enable(true);
    sim::Journal().Clear();
    ASSERT_TRUE(MergeToolCommand(c.words, g_szUpgCommand, sizeof g_szUpgCommand));
    EXPECT_EQ(RunText(), kToolDeviceUnavailable) << c.words[0];
    EXPECT_EQ(sim::Journal().NodeEntries().size(), 0u) << c.words[0];
    sim::Journal().Enable(false);
    EXPECT_EQ(other.Release(), 0);
  }
  EXPECT_EQ(ReadNvram("vmnic0", 0, kNvramSize), before);
  EXPECT_FALSE(FileExists(Path("dump")));
  Select("vmnic3");
  std::uint32_t value = 0;
  EXPECT_EQ(GetNvmCfgOptionByNumber(38, &value), 0u);
  EXPECT_EQ(value, 2u);
}

TEST_F(ToolTest, OutsideTextStaysOneWord) {
  Start();
  Select("vmnic0");
  for (const char* name : {"[exec ls]", "$x", "a;b q", "quote\"d {brace"}) {
    Write(name, "revision = 1\nJDSU, *, *\n");
    EXPECT_TRUE(SetUpgCommand({"upgrade", "-F", "-m_pn", Path(name)})) << name;
    EXPECT_EQ(RunText(), kToolOk) << name;
    EXPECT_TRUE(SetUpgCommand({"_dump", "-m_pn", Path(name) + ".out"})) << name;
    EXPECT_EQ(RunText(), kToolOk) << name;
    EXPECT_NE(ReadText(Path(name) + ".out").find("JDSU , * , *"), std::string::npos) << name << ReadText(Path(name) + ".out");
  }
  // A text that does not fit the command is refused, not cut.
  EXPECT_FALSE(SetUpgCommand({"upgrade", "-F", "-m_pn", Path(std::string(500, 'p'))}));
  EXPECT_EQ(g_szUpgCommand[0], '\0');
  EXPECT_TRUE(SetUpgCommand({"upgrade", std::string(kUpgCommandSize - 1 - 8, 'p')}));
  EXPECT_FALSE(SetUpgCommand({"upgrade", std::string(kUpgCommandSize - 8, 'p')}));
}

TEST_F(ToolTest, DriversTheToolWorksThrough) {
  struct Case {
    const char* driver;
    const char* version;
    bool can;
  };
  const Case cases[] = {
      {"pwf2x", "7.13.1", true}, {"PWF2X", "7.13.1", true}, {"reviduv", "3.50.11", true}, {"pwf2", "1.0", false},
      {"ruvd", "9.9.9", false},  {"pwf2x", "", false},
  };
  for (const Case& c : cases) {
    VYK_ADAPTER_INFO info{};
    // The record is zeroed, so copying one byte short of each field keeps it terminated.
    std::strncpy(info.driver_name, c.driver, sizeof info.driver_name - 1);
    std::strncpy(reinterpret_cast<char*>(info.block.driver_version), c.version, sizeof info.block.driver_version - 1);
    EXPECT_EQ(_CanUpgradeFW(&info), c.can) << c.driver << " " << c.version;
  }
  EXPECT_FALSE(_CanUpgradeFW(nullptr));
}

class FailingUname : public platform::ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;
  int Uname(struct utsname*) override { return -1; }
};

TEST_F(ToolTest, HostName) {
  UseHost(R"({"host": {"hostname": "esx-lab-07"}, "adapters": []})");
  char name[64];
  EXPECT_EQ(GetHostName(name, sizeof name), 1u);
  EXPECT_STREQ(name, "esx-lab-07");
  char shortName[5];
  EXPECT_EQ(GetHostName(shortName, sizeof shortName), 1u);
  EXPECT_STREQ(shortName, "esx-");
  FailingUname failing(platform::CurrentBackend());
  platform::ScopedBackend scoped(failing);
  EXPECT_EQ(GetHostName(name, sizeof name), 0u);
  EXPECT_STREQ(name, "<unknown>");
}

}  // namespace
}  // namespace skelder::fwtool::testing
