// The library's debug log: levels, the number form, line pieces, the log file and its semaphore.

#include <sys/stat.h>

#include <regex>
#include <string>

#include "storage_fixture.h"

namespace skelder::testing {
namespace {

using storage::LogLine;
using storage::kDbgError;
using storage::kDbgTrace;

class DebugLogTest : public StorageTest {
 protected:
  void SetLevel(const char* text) {
    if (text == nullptr) {
      ::unsetenv(storage::library().debug_env);
    } else {
      ::setenv(storage::library().debug_env, text, 1);
    }
    storage::set_debug_level();
  }
  static void WriteBoth() {
    LogLine(kDbgTrace, "probe").text(": traced ").dec(5);
    LogLine(kDbgError, "probe").text(": failed ").hex(255);
  }
};

const char* const kStamp = "[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2}: ";

TEST_F(DebugLogTest, NumberForm) {
  struct Case {
    storage::u64 n;
    storage::u8 base;
    const char* text;
  } cases[] = {{255, 16, "FFh"}, {10, 16, "Ah"}, {9, 16, "9"}, {0, 16, "0"}, {255, 10, "255"}, {0, 10, "0"},
               {0x80000001ULL, 16, "80000001h"}, {~0ULL, 16, "FFFFFFFFFFFFFFFFh"}, {1234567890, 10, "1234567890"}};
  for (const Case& c : cases) EXPECT_EQ(storage::number_text(c.n, c.base), c.text) << c.n << " base " << int(c.base);
}

TEST_F(DebugLogTest, LevelsDecideWhatIsWrittenWhere) {
  struct Case {
    const char* level;
    const char* stderr_text;
    bool file;
    bool semaphore;
  } cases[] = {
      {nullptr, "", false, false},
      {"0", "", false, false},
      {"4", "orlan_probe: failed FFh\n", false, true},
      {"2", "orlan_probe: traced 5\n", false, true},
      {"1", "", false, true},
      {"7", "orlan_probe: traced 5\norlan_probe: failed FFh\n", true, true},
      {"0x7", "orlan_probe: traced 5\norlan_probe: failed FFh\n", true, true},
      {"5", "orlan_probe: failed FFh\n", true, true},
  };
  for (const Case& c : cases) {
    NewRoot();
    SetLevel(c.level);
    StderrCapture err;
    WriteBoth();
    EXPECT_EQ(err.Take(), c.stderr_text) << (c.level ? c.level : "unset");
    EXPECT_EQ(SetOf(storage::dbg_semkey()) >= 0, c.semaphore) << (c.level ? c.level : "unset");
    EXPECT_EQ(Exists(LogFile()), c.file) << (c.level ? c.level : "unset");
    if (c.file) {
      // Each line in the file starts with the time of the call that ended it.
      std::string expected = std::string(kStamp) + c.stderr_text;
      expected = std::regex_replace(expected, std::regex("\n(?=.)"), std::string("\n") + kStamp);
      EXPECT_TRUE(std::regex_match(ReadFile(LogFile()), std::regex(expected))) << ReadFile(LogFile());
    }
  }
}

TEST_F(DebugLogTest, LongLinesGoOutInPiecesOf251Characters) {
  SetLevel("7");
  std::string text(300, 'a');
  StderrCapture err;
  LogLine(kDbgError, "x").text(text.c_str());
  EXPECT_EQ(err.Take(), "orlan_x" + text + "\n");
  // The first 251 characters went out when the buffer filled, before the line's time stamp.
  std::string file = ReadFile(LogFile());
  EXPECT_TRUE(std::regex_match(file, std::regex("orlan_xa{244}" + std::string(kStamp) + "a{56}\n"))) << file;
}

TEST_F(DebugLogTest, TextIsWrittenAsItStands) {
  SetLevel("4");
  StderrCapture err;
  LogLine(kDbgError, "p").text(": 100% %s %n %x");
  EXPECT_EQ(err.Take(), "orlan_p: 100% %s %n %x\n");
}

TEST_F(DebugLogTest, AFailedWaitOnTheLogSemaphoreGoesStraightToStandardError) {
  SetLevel("4");
  ASSERT_GE(storage::dbg_sem_id(), 0);
  ASSERT_EQ(::semctl(storage::dbg_sem_id(), 0, IPC_RMID), 0);
  StderrCapture err;
  LogLine(kDbgError, "p").text(": still written");
  std::string out = err.Take();
  EXPECT_NE(out.find("orlan_sem_wait:liborlan: WARNING - semaphore wait operation failed. errno="), std::string::npos) << out;
  EXPECT_NE(out.find("orlan_sem_signal:liborlan: WARNING - semaphore signal operation failed. errno="), std::string::npos) << out;
  EXPECT_NE(out.find("orlan_p: still written\n"), std::string::npos) << out;
  // Only trace lines: a failed wait is an error-level report and stays unwritten.
  SetLevel("2");
  StderrCapture quiet;
  LogLine(kDbgTrace, "p").text(": traced");
  EXPECT_EQ(quiet.Take(), "orlan_p: traced\n");
}

TEST_F(DebugLogTest, TheLogFileIsNeverFollowedAndIsTheOwnersAlone) {
  std::string victim = root_ + "/victim";
  WriteFile(victim, "keep");
  ASSERT_EQ(::symlink(victim.c_str(), LogFile().c_str()), 0);
  SetLevel("5");
  StderrCapture err;
  LogLine(kDbgError, "p").text(": line");
  EXPECT_EQ(err.Take(), "orlan_p: line\n") << "the line still goes to standard error";
  EXPECT_EQ(ReadFile(victim), "keep");

  ::unlink(LogFile().c_str());
  LogLine(kDbgError, "p").text(": line");
  struct stat st {};
  ASSERT_EQ(::stat(LogFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DebugLogTest, Dump) {
  SetLevel("4");
  const storage::u8 bytes[] = {0x01, 0xAB, 0x00, 0x10};
  StderrCapture err;
  storage::dbg_dump("caption", bytes, 16, 2);
  std::string out = err.Take();
  EXPECT_EQ(out.rfind("caption\n", 0), 0u) << out;
  EXPECT_NE(out.find("AB01h"), std::string::npos) << out;
  EXPECT_NE(out.find("1000h"), std::string::npos) << out;
  StderrCapture odd;
  storage::dbg_dump("only the caption", bytes, 12, 2);
  EXPECT_EQ(odd.Take(), "only the caption\n");
}

}  // namespace
}  // namespace skelder::testing
