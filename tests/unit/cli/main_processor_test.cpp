/*
 * Drives the root command processor through its interactive loop, through single dispatched
 * commands and through one-shot runs, and compares the returned status and the exact console text.
 * The processor is a singleton and the shell flags are global, so the fixture initialises the
 * processor before a test, then destroys it and clears the flags afterwards. Prompt input comes
 * from a memory stream, and the tests that reach the end of input install a fake clock. Log files
 * are named by the path a user would type and checked through Host(), which gives their place on
 * the real disk.
 */
#include "cli/main/main_cmds_processor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/interactive_loop.h"
#include "cli/shell_flags.h"
#include "console_capture.h"
#include "hostile_objects.h"
#include "platform/clock.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using runtime::testing::ReadFile;
using Words = std::vector<std::string>;

// A virtual clock that counts the sleeps and raises shell flags on the first one, as a signal
// arriving during the wait at the end of input would.
class SignallingClock : public platform::FakeClock {
 public:
  explicit SignallingClock(std::uint32_t flags) : mFlags(flags) {}
  void SleepMicroseconds(std::uint64_t micros) override {
    // The flags go up before the virtual time advances, so the loop finds them set when its first
    // sleep returns. Later sleeps just count and advance.
    if (mSleeps++ == 0) SetShellFlags(mFlags);
    FakeClock::SleepMicroseconds(micros);
  }
  int mSleeps = 0;

 private:
  std::uint32_t mFlags;
};

class MainProcessorTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    // An inherited value could shorten the wait and upset the expected virtual times.
    unsetenv("SKELDER_PROMPT_WAIT_MS");
    root = MainCmdsProcessor::GetInstance();
    // A fatal failure here skips the test body, while TearDown still runs.
    ASSERT_EQ(root->Init(none), kCmdSuccess);
  }
  void TearDown() override {
    root->UnInit(none);
    MainCmdsProcessor::DestroyInstance();
    // The flags outlive the processor: the one-shot flag set by one test would otherwise still be
    // up when the next one starts.
    ClearShellFlags(~0u);
    HostRootTest::TearDown();
  }

  // Runs the prompt over the input; the loop's status.
  std::uint32_t Loop(const std::string& input) {
    // The stream reads the string's own bytes, so the input has to outlive the loop, and the
    // explicit size lets NUL bytes through. Mode "r" leaves the buffer unwritten, so dropping
    // const changes nothing.
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    const std::uint32_t status = InteractiveLoop(*root, in);
    std::fclose(in);
    return status;
  }

  MainCmdsProcessor* root = nullptr;
  Words none;
  testing::ConsoleCapture console;
};

TEST_F(MainProcessorTest, EndOfInputWaitsFiveSecondsThenQuits) {
  platform::FakeClock clock;
  platform::ScopedClock scoped(clock);
  const std::int64_t start = platform::NowMicroseconds();
  EXPECT_EQ(Loop("version\n"), kCmdParamError);
  // Five waits of the default 1000000 microseconds add up to this, on the virtual clock and not in
  // real time.
  EXPECT_EQ(platform::NowMicroseconds() - start, 5000000);
  // The prompt appears twice, before the command and before the read that meets the end; the waits
  // do not repeat it.
  EXPECT_EQ(console.Take(), "$>Kolvan Corvalis ESX cli Plugin v1.0.0\r\n$>Unknown input problem!\r\nQuit...\r\n");
}

TEST_F(MainProcessorTest, SignalDuringTheWaitEndsOrResumesThePrompt) {
  // Closing ends the loop quietly.
  SignallingClock closing(kShellClosing);
  {
    platform::ScopedClock scoped(closing);
    EXPECT_EQ(Loop(""), kCmdSuccess);
  }
  EXPECT_EQ(closing.mSleeps, 1);
  EXPECT_EQ(console.Take(), "$>");
  // The flag is global, and the second loop has to start without it.
  ClearShellFlags(kShellClosing);
  // A break goes back to the prompt; the input is still at its end, so five waits follow.
  SignallingClock breaking(kShellBreak);
  {
    platform::ScopedClock scoped(breaking);
    EXPECT_EQ(Loop(""), kCmdParamError);
  }
  // One wait cut short by the break, then a full new count of five: 1 + 5 = 6. The second prompt
  // in the output marks the restart.
  EXPECT_EQ(breaking.mSleeps, 6);
  EXPECT_EQ(console.Take(), "$>$>Unknown input problem!\r\nQuit...\r\n");
}

TEST_F(MainProcessorTest, WaitIsShortenedOnlyBelowOneSecond) {
  // Values are milliseconds: "999" gives 999 * 1000 = 999000. From 1000 upwards, and for text that
  // is empty or not a plain number, the wait stays at one second, so the variable cannot lengthen
  // it.
  struct Case {
    const char* value;
    std::uint64_t micros;
  } cases[] = {{"1", 1000}, {"0", 0}, {"999", 999000}, {"1000", 1000000}, {"5000", 1000000}, {"x", 1000000},
               {"5x", 1000000}, {"", 1000000}};
  for (const Case& c : cases) {
    setenv("SKELDER_PROMPT_WAIT_MS", c.value, 1);
    EXPECT_EQ(PromptWaitMicroseconds(), c.micros) << c.value;
  }
  unsetenv("SKELDER_PROMPT_WAIT_MS");
  EXPECT_EQ(PromptWaitMicroseconds(), 1000000u);
}

// A line longer than the input buffer is refused whole; none of its pieces runs.
TEST_F(MainProcessorTest, OverlongLineIsRefusedWhole) {
  // "version" has 7 characters, so this line is exactly kMaxInputLine long and still runs.
  const std::string fits = "version" + std::string(kMaxInputLine - 7, ' ');
  // One character over the limit, with the command at the end, where a leftover piece would show
  // by printing the version.
  const std::string tooLong = std::string(kMaxInputLine + 1 - 7, ' ') + "version";
  // Here both ends are valid commands. Cut into buffer-sized pieces, the first would open a log
  // file and the last would print the version.
  const std::string twoBuffers = "log /tmp/x.log" + std::string(2 * kMaxInputLine, ' ') + "version";
  EXPECT_EQ(Loop(fits + "\n" + tooLong + "\n" + twoBuffers + "\nq\n"), kCmdSuccess);
  EXPECT_EQ(console.Take(),
            "$>Kolvan Corvalis ESX cli Plugin v1.0.0\r\n"
            "$>Error parsing command input string!\n"
            "$>Error parsing command input string!\n"
            "$>");
  EXPECT_FALSE(runtime::testing::FileExists(Host("/tmp/x.log")));
}

// A NUL byte ends no line: the line holding it is refused whole, and the next line runs alone.
TEST_F(MainProcessorTest, ALineHoldingANulByteIsRefusedWhole) {
  // The length is given because construction from a plain literal would stop at the first NUL,
  // after "versi". The 21 bytes are 9 + 8 + 2 + 2 for the four lines.
  EXPECT_EQ(Loop(std::string("versi\0on\nversion\n\0\nq\n", 21)), kCmdSuccess);
  EXPECT_EQ(console.Take(),
            "$>Error parsing command input string!\n"
            "$>Kolvan Corvalis ESX cli Plugin v1.0.0\r\n"
            "$>Error parsing command input string!\n"
            "$>");
}

TEST_F(MainProcessorTest, LastLineWithoutLineEndRuns) {
  EXPECT_EQ(Loop("q"), kCmdSuccess);
  EXPECT_EQ(console.Take(), "$>");
}

TEST_F(MainProcessorTest, LogFileIsCreatedForItsOwnerOnly) {
  std::filesystem::create_directories(Host("/logs"));
  {
    // The old text is longer than what the log writes later, so a file that was not emptied on
    // opening would keep a visible tail.
    std::FILE* old = std::fopen(Host("/logs/old.log").c_str(), "w");
    std::fputs("old content that is longer\n", old);
    std::fclose(old);
  }
  Words words = {"log", "/logs/new.log"};
  EXPECT_EQ(root->Dispatch(words), kCmdSuccess);
  ConsolePrint(0, "one\n");
  words = {"log", "/logs/old.log"};
  EXPECT_EQ(root->Dispatch(words), kCmdSuccess);
  ConsolePrint(0, "two\n");
  // Without a path the command ends logging, so "three" reaches the console but neither file.
  words = {"log"};
  EXPECT_EQ(root->Dispatch(words), kCmdSuccess);
  ConsolePrint(0, "three\n");
  EXPECT_EQ(ReadFile(Host("/logs/new.log")), "one\n");
  EXPECT_EQ(ReadFile(Host("/logs/old.log")), "two\n");
  struct stat st {};
  ASSERT_EQ(stat(Host("/logs/new.log").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission and special bits, so 0600 means read and
  // write for the owner and nothing else.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(console.Take(), "one\ntwo\nthree\n");
}

// The log path is taken as typed, a link followed as a shell redirection would, but the log
// never writes into a device, pipe or folder (nor through a link to one).
TEST_F(MainProcessorTest, LogFollowsLinksButWritesOnlyRegularFiles) {
  std::filesystem::create_directories(Host("/logs/dir"));
  {
    std::FILE* target = std::fopen(Host("/logs/target").c_str(), "w");
    std::fputs("old\n", target);
    std::fclose(target);
  }
  std::filesystem::create_symlink(Host("/logs/target"), Host("/logs/link"));
  ASSERT_EQ(mkfifo(Host("/logs/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(Host("/logs/fifo"), Host("/logs/fifo-link"));
  std::filesystem::create_symlink("/dev/null", Host("/logs/device-link"));
  // Opening a fifo for writing can block until a reader comes, hence the helper around these
  // attempts.
  platform::testing::WithinFifoBound(Host("/logs/fifo"), [&] {
    for (const char* path : {"/logs/dir", "/logs/fifo", "/logs/fifo-link", "/logs/device-link", "/missing/x.log"}) {
      Words words = {"log", path};
      // A refused path still answers success; the message and the closed log are what tell the
      // failure.
      EXPECT_EQ(root->Dispatch(words), kCmdSuccess) << path;
      EXPECT_EQ(console.Take(), std::string("Failed to create file ") + path + "\n") << path;
      EXPECT_FALSE(CommandLogOpen()) << path;
    }
  });
  Words words = {"log", "/logs/link"};
  EXPECT_EQ(root->Dispatch(words), kCmdSuccess);
  ConsolePrint(0, "new\n");
  words = {"log"};
  EXPECT_EQ(root->Dispatch(words), kCmdSuccess);
  EXPECT_EQ(ReadFile(Host("/logs/target")), "new\n");
}

TEST_F(MainProcessorTest, BuiltInsWithParametersPrintTheirUsage) {
  struct Case {
    Words words;
    std::uint32_t status;
    const char* output;
  } cases[] = {
      {{"version", "x"}, kCmdParamError,
       "Command parameter Error!\r\nUsage: version\r\n    display version of this program.\r\n"},
      {{"q", "x"}, kCmdParamError, "Command parameter Error!\r\nUsage: q\r\n    return to the parent prompt.\r\n"},
      {{"q"}, kCmdQuit, ""},
      {{"adapter"}, kCmdProcessorNamed, ""},
      {{"fcoe", "-t", "bogus"}, kCmdNotFound, "Unknown command or invalid target identifier!\r\n"},
  };
  for (const Case& c : cases) {
    Words words = c.words;
    EXPECT_EQ(root->Dispatch(words), c.status) << c.words[0];
    EXPECT_EQ(console.Take(), c.output) << c.words[0];
  }
  EXPECT_EQ(root->Usage(none, 0), kCmdSuccess);
  EXPECT_EQ(console.Take(), "Usage: legacy\r\n    legacy commands are supported in this mode.\r\n");
}

TEST_F(MainProcessorTest, OneShotVersionOrQuitAnywhereDoesNothing) {
  SetShellFlags(kShellOneShot);
  // The word counts at any position and in any case: "Q" is the fourth word of an adapter command,
  // "Version" the second of a help command.
  for (Words words : {Words{"version"}, Words{"adapter", "-t", "list", "Q"}, Words{"help", "Version"}}) {
    EXPECT_EQ(root->Run(words), kCmdSuccess);
    EXPECT_EQ(console.Take(), "");
  }
}

TEST(DigitsTest, IsAllDigits) {
  // An empty text has no character that fails the check, so it passes; a caller that needs a
  // number has to test for emptiness itself.
  EXPECT_EQ(IsAllDigits(""), 1);
  EXPECT_EQ(IsAllDigits("0123"), 1);
  EXPECT_EQ(IsAllDigits("12a"), 0);
  EXPECT_EQ(IsAllDigits("-1"), 0);
}

}  // namespace
}  // namespace skelder::cli
