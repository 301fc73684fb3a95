// The library's debug log: levels, the number form, line pieces, the log file and its semaphore.

#include <sys/stat.h>

#include <functional>
#include <regex>
#include <string>

#include "hostile_objects.h"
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
};

const char* const kStamp = "[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2}: ";

void WriteBoth() {
  LogLine(kDbgTrace, "probe").text(": traced ").dec(5);
  LogLine(kDbgError, "probe").text(": failed ").hex(255);
}
void Number(storage::u64 n, storage::u8 radix) {
  LogLine line(kDbgError, "n");
  line.text("=");
  if (radix == 16) {
    line.hex(n);
  } else {
    line.dec(n);
  }
}

// What the log writes, by level and by writer: standard error in full, and the log file as a
// pattern ("" for no file). In the file each line starts with the time of the call that ended
// it; a line longer than 251 characters goes out in pieces, the first before that time.
TEST_F(DebugLogTest, WhatTheLogWrites) {
  std::string a300(300, 'a');
  std::string both = "orlan_probe: traced 5\norlan_probe: failed FFh\n";
  std::string both_file = std::string(kStamp) + "orlan_probe: traced 5\n" + kStamp + "orlan_probe: failed FFh\n";
  struct Case {
    const char* level;
    std::function<void()> write;
    std::string stderr_text;
    std::string file;  // a pattern; empty: no file is made
    bool semaphore;
  } cases[] = {
      {nullptr, WriteBoth, "", "", false},
      {"0", WriteBoth, "", "", false},
      {"4", WriteBoth, "orlan_probe: failed FFh\n", "", true},
      {"2", WriteBoth, "orlan_probe: traced 5\n", "", true},
      {"1", WriteBoth, "", "", true},
      {"7", WriteBoth, both, both_file, true},
      {"0x7", WriteBoth, both, both_file, true},
      {"5", WriteBoth, "orlan_probe: failed FFh\n", std::string(kStamp) + "orlan_probe: failed FFh\n", true},
      {"4", [] { Number(255, 16); }, "orlan_n=FFh\n", "", true},
      {"4", [] { Number(10, 16); }, "orlan_n=Ah\n", "", true},
      {"4", [] { Number(9, 16); }, "orlan_n=9\n", "", true},
      {"4", [] { Number(0, 16); }, "orlan_n=0\n", "", true},
      {"4", [] { Number(255, 10); }, "orlan_n=255\n", "", true},
      {"4", [] { Number(~0ULL, 16); }, "orlan_n=FFFFFFFFFFFFFFFFh\n", "", true},
      {"4", [] { LogLine(kDbgError, "p").text(": 100% %s %n %x"); }, "orlan_p: 100% %s %n %x\n", "", true},
      {"7", [a300] { LogLine(kDbgError, "x").text(a300.c_str()); }, "orlan_x" + a300 + "\n",
       "orlan_xa{244}" + std::string(kStamp) + "a{56}\n", true},
  };
  for (const Case& c : cases) {
    NewRoot();
    std::string label = std::string(c.level != nullptr ? c.level : "unset") + ": " + c.stderr_text.substr(0, 40);
    SetLevel(c.level);
    StderrCapture err;
    c.write();
    EXPECT_EQ(err.Take(), c.stderr_text) << label;
    EXPECT_EQ(SetOf(storage::dbg_semkey()) >= 0, c.semaphore) << label;
    EXPECT_EQ(Exists(LogFile()), !c.file.empty()) << label;
    if (!c.file.empty()) {
      EXPECT_TRUE(std::regex_match(ReadFile(LogFile()), std::regex(c.file))) << label << "\n" << ReadFile(LogFile());
    }
  }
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
  const std::string refused = "orlan_shared_object: OpenOrCreateTrustedFile: " + LogFile() + ": a symbolic link (refused)\n";
  // The line still goes to standard error, and so does the refusal (straight: the line holds the
  // log semaphore).
  EXPECT_EQ(err.Take(), refused + "orlan_p: line\n" + refused);
  EXPECT_EQ(ReadFile(victim), "keep");

  ::unlink(LogFile().c_str());
  LogLine(kDbgError, "p").text(": line");
  struct stat st {};
  ASSERT_EQ(::stat(LogFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Whatever another user planted at the log's path gets no line, and nothing waits on a FIFO.
TEST_F(DebugLogTest, PlantedLogFilesGetNoLine) {
  SetLevel("5");
  platform::testing::ForEachPlantedAt(root_, storage::library().log_file, "planted\n",
                                      [](const platform::testing::PlantedAt& at) {
                                        {
                                          StderrCapture err;
                                          LogLine(kDbgError, "p").text(": line");
                                        }
                                        platform::testing::ExpectUntouched(at, "planted\n");
                                      });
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
