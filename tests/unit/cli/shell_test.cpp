/*
 * Checks the shell's word handling, its console log and its signal handlers. The parsing tests run
 * tables of inputs through the leading-flag, help-word and command-line functions. The console
 * tests use a fixture with a host root of its own, so that log files can be read back through
 * Host(). The signal tests run in death-test children, because handlers and raised signals act on
 * a whole process; what a child leaves behind is its exit status and the files it wrote.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "cli/command_line_split.h"
#include "cli/console.h"
#include "cli/main/shell_main.h"
#include "cli/shell_flags.h"
#include "cli/signals.h"
#include "console_capture.h"
#include "runtime/helpers.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using Words = std::vector<std::string>;

TEST(ShellTest, LeadingFlags) {
  struct Case {
    std::vector<const char*> argv;
    std::uint32_t flags;
    // Index of the first word that is not a leading flag. Flags match in any letter case and may
    // repeat: "-ENG -Debug -eng help" gives 4, while "help -eng" stops at 1 with no flag set.
    std::uint32_t first;
  } cases[] = {
      {{"skelder"}, 0, 1},
      {{"skelder", "-debug", "-eng"}, kShellDebug | kShellEngineering, 3},
      {{"skelder", "-ENG", "-Debug", "-eng", "help"}, kShellDebug | kShellEngineering, 4},
      {{"skelder", "help", "-eng"}, 0, 1},
      {{"skelder", "--eng"}, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    std::uint32_t first = 0;
    EXPECT_EQ(ParseLeadingFlags(static_cast<std::uint32_t>(argv.size()), argv.data(), first), c.flags)
        << c.argv.size();
    EXPECT_EQ(first, c.first) << c.argv.size();
  }
}

TEST(ShellTest, HelpWords) {
  for (const char* word : {"help", "HELP", "/h", "/HELP", "-h", "-Help", "/?", "?"}) {
    EXPECT_EQ(IsHelpWord(word), 1) << word;
  }
  // A bare "?" counts as help, but a bare "h" or "/" does not, nor does a longer word that starts
  // with "help".
  for (const char* word : {"--help", "", "helpme", "h", "/"}) EXPECT_EQ(IsHelpWord(word), 0) << word;
}

TEST(ShellTest, SplitCommandLine) {
  struct Case {
    const char* line;
    bool ok;
    Words words;
  } cases[] = {
      {"  adapter\t-t  list \r\n", true, {"adapter", "-t", "list"}},
      {"log \"a b\"", true, {"log", "a b"}},
      {"x\"a b\"y z", true, {"xa by", "z"}},
      {"\"\" x", true, {"", "x"}},
      {"a \"\"", true, {"a", ""}},
      {"   ", true, {}},
      {"\"open", false, {"kept"}},
      {"a \"b\" \"c", false, {"kept"}},
  };
  for (const Case& c : cases) {
    // The old content shows both outcomes: a successful split replaces it, even with an empty list
    // for a blank line, and an unclosed quote leaves it untouched.
    Words words = {"kept"};
    EXPECT_EQ(SplitCommandLine(c.line, words), c.ok) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
}

class ConsoleTest : public runtime::testing::HostRootTest {
 protected:
  // The log is closed before the base class tears down the host root in which its file was opened.
  void TearDown() override {
    CloseCommandLog();
    HostRootTest::TearDown();
  }
};

TEST_F(ConsoleTest, CommandLogGetsEveryConsoleText) {
  testing::ConsoleCapture console;
  ASSERT_EQ(OpenCommandLog("/tmp/cmd.log"), 0);
  ConsolePrint(0, "%s>", "$");
  ConsolePrint(kConsoleLogOnly, "only in the log %d\n", 1);
  ConsolePrint(0x1FFFF, "also only in the log\n");
  WriteToCommandLog("input\n");
  const std::string longText(5000, 'x');
  ConsolePrint(15, "%s", longText.c_str());
  CloseCommandLog();
  ConsolePrint(0, "after\n");
  // The console gets all 5000 characters of the long text, while the log keeps the first 4095 of
  // them. Text printed after the close reaches the console alone.
  EXPECT_EQ(console.Take(), "$>" + longText + "after\n");
  EXPECT_EQ(runtime::testing::ReadFile(Host("/tmp/cmd.log")),
            "$>only in the log 1\nalso only in the log\ninput\n" + std::string(4095, 'x'));
}

TEST_F(ConsoleTest, FileExistsForAnyKindOfFile) {
  EXPECT_TRUE(FileExists("/tmp"));
  EXPECT_FALSE(FileExists("/tmp/missing.bin"));
  EXPECT_FALSE(FileExists(nullptr));
}

// SIGQUIT only sets the break flag and the program goes on; SIGTERM ends the process at once
// by that signal.
TEST(SignalTest, QuitBreaksAndTerminateEnds) {
  // Exit code 3 means SIGQUIT left the break flag unset, 4 that the process outlived SIGTERM;
  // either fails the test.
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        std::raise(SIGQUIT);
        if (!ShellFlagSet(kShellBreak)) std::_Exit(3);
        std::raise(SIGTERM);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        std::raise(SIGINT);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

// While a handler runs, no ending signal comes in between: the one that writes the waiting
// debug records is not interrupted by another that would wait for it forever.
TEST(SignalTest, EndingSignalsWaitWhileAHandlerRuns) {
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        for (int signal : {SIGINT, SIGABRT, SIGTERM, SIGQUIT}) {
          // A null new action makes sigaction only read the installed one. SIGQUIT's handler is
          // checked too, though SIGQUIT itself need not be in the masks.
          struct sigaction action {};
          if (sigaction(signal, nullptr, &action) != 0) std::_Exit(2);
          for (int ending : {SIGINT, SIGABRT, SIGTERM}) {
            if (sigismember(&action.sa_mask, ending) != 1) std::_Exit(3);
          }
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A signal that ends the process writes the debug records that wait in an open batch first.
TEST_F(ConsoleTest, EndingSignalsWriteTheWaitingDebugRecordsFirst) {
  std::string expected;
  for (int signal : {SIGINT, SIGABRT, SIGTERM}) {
    const std::string text = "before signal " + std::to_string(signal);
    // The batch is still open when the signal arrives, and neither death by signal nor _Exit runs
    // its destructor, so the record can reach the file only through the handler.
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          DebugRecordBatch records;
          APILog(text.c_str());
          std::raise(signal);
          std::_Exit(4);
        },
        ::testing::KilledBySignal(signal), "");
    // The children append to one file, so the expected text grows by one record per signal.
    expected += "Debug:\"" + text + "\" \n";
    EXPECT_EQ(runtime::testing::ReadFile(Host("/tmp/APILog.txt")), expected) << signal;
  }
}

}  // namespace
}  // namespace skelder::cli
