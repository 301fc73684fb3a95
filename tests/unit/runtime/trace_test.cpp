/*
 * Compares the trace log, byte for byte in most tests, with lines built from a fixed time, the
 * process id and the level's label. The fixture supplies a private log folder and a fake clock, so
 * the time stamp is known in advance. A test first sets the debug level, which is read into the
 * mask, then traces, then reads the log back. The last tests cover the string helpers, which need
 * neither.
 */
#include "runtime/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

// The fake clock's start time in UTC; it fits as long as nothing moves the clock.
constexpr const char* kTime = "7/4/2026 09:05:03.007 ";

std::string Pid() { return std::to_string(getpid()); }

// For process 12, Plain("a") is the time followed by "CIM Provider 12: a" and a CR LF pair.
std::string Plain(const std::string& message) {
  return kTime + std::string("CIM Provider ") + Pid() + ": " + message + "\r\n";
}

// Callers pass the label already padded to 11 characters. An empty label still leaves its two
// surrounding spaces.
std::string Leveled(const std::string& label, const std::string& message) {
  return kTime + std::string("CIM Provider ") + label + " " + Pid() + ": " + message + "\r\n";
}

class TraceTest : public HostRootTest {
 protected:
  platform::FakeClock clock_;
  platform::ScopedClock useClock_{clock_};
};

// A leveled trace is written when its level shares a bit with the mask. Mask 4 admits levels 4 and
// 5 (binary 101) but not 1, 2, 8 or 16, and level 5 carries the label of level 1. Trace without a
// level needs just a mask other than zero.
TEST_F(TraceTest, DebugLevelDecidesWhichTracesAreWritten) {
  struct Case {
    const char* level;  // nullptr: unset
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {nullptr, {}},
      {"0", {}},
      {"abc", {}},
      {"4",
       {Plain("plain 7"), Leveled("DEBUG      ", "debug"), Leveled("INFORMATION", "five")}},
      {"-1",
       {Plain("plain 7"), Leveled("INFORMATION", "info"), Leveled("WARNING    ", "warn"),
        Leveled("DEBUG      ", "debug"), Leveled("INFORMATION", "five"), Leveled("", "eight"),
        Leveled("DIAG_ERROR ", "diag")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level != nullptr ? c.level : "unset");
    // Each case starts without a log, so the existence check below speaks for this case alone.
    std::filesystem::remove(TraceLogFile());
    SetDebugLevel(c.level);
    Trace("plain %d", 7);
    TraceLevel(1, "info");
    TraceLevel(2, "warn");
    TraceLevel(4, "debug");
    TraceLevel(5, "five");
    TraceLevel(8, "eight");
    TraceLevel(16, "diag");
    std::string expected;
    for (const std::string& line : c.expected) expected += line;
    EXPECT_EQ(FileExists(TraceLogFile()), !c.expected.empty());
    EXPECT_EQ(ReadFile(TraceLogFile()), expected);
  }
}

// Parsing stops at the first character that is no digit and skips leading blanks. 4294967297 is
// 2^32 + 1, so its low 32 bits are 1.
TEST_F(TraceTest, MaskIsTheLow32BitsOfTheDecimalValue) {
  const struct {
    const char* level;
    uint32_t mask;
  } cases[] = {{"4", 4}, {"-1", 0xFFFFFFFF}, {"12abc", 12}, {"4294967297", 1}, {" 8", 8}};
  for (const auto& c : cases) {
    SetDebugLevel(c.level);
    EXPECT_EQ(GetTraceMask(), c.mask) << c.level;
  }
}

// An empty format is dropped, while a format that merely expands to nothing is written.
TEST_F(TraceTest, EmptyOrNullFormatWritesNothing) {
  SetDebugLevel("-1");
  Trace("%s", "");  // an empty message still makes a line
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
  Trace("");
  TraceLevel(1, "");
#pragma GCC diagnostic pop
  Trace(std::string());
  // The cast selects the overload for C strings; a bare nullptr would not say which is meant.
  TraceLevel(1, static_cast<const char*>(nullptr));
  Trace(static_cast<const char*>(nullptr));
  EXPECT_EQ(ReadFile(TraceLogFile()), Plain(""));
}

TEST_F(TraceTest, LineAfterTheTimeIsCutAt1024CharactersAndLosesItsLineEnd) {
  SetDebugLevel("1");
  const std::string message(2000, 'x');
  Trace("%s", message.c_str());
  TraceLevel(1, "%s", message.c_str());
  // The limit counts from "CIM Provider", not from the time. The line end lies beyond the cut, so
  // the next time stamp follows directly.
  const std::string plain = ("CIM Provider " + Pid() + ": " + message).substr(0, 1024);
  const std::string leveled =
      ("CIM Provider INFORMATION " + Pid() + ": " + message).substr(0, 1024);
  EXPECT_EQ(ReadFile(TraceLogFile()), kTime + plain + kTime + leveled);
}

TEST_F(TraceTest, StringOverloadsTakeAFormatWithArgumentsAndATextWithout) {
  SetDebugLevel("1");
  const std::string format = "value %d";
  Trace(format, 5);
  TraceLevel(1, format, 6);
  // Without arguments the string is plain text, so its percent signs must come out unchanged.
  Trace(std::string("100% sure %s"));
  EXPECT_EQ(ReadFile(TraceLogFile()),
            Plain("value 5") + Leveled("INFORMATION", "value 6") + Plain("100% sure %s"));
}

TEST_F(TraceTest, LocationVariantsPadTheLocationTo25Characters) {
  SetDebugLevel("-1");
  TraceLocation here;
  MakeTraceLocation(here, "/src/objects/dv_host.cpp", 42);
  EXPECT_STREQ(here.file, "dv_host.cpp");
  std::string text;
  FormatTraceLocation(text, here);
  // A space, 11 characters of name, a space and "(42)" make 17, so 8 blanks fill up to 25.
  EXPECT_EQ(text, " dv_host.cpp (42)        ");

  TraceAt(here, "at %s", "start");
  TraceLevelAt(here, 4, "leveled");
  EXPECT_EQ(ReadFile(TraceLogFile()),
            kTime + std::string("CIM Provider ") + Pid() +
                " dv_host.cpp (42)        : at start\r\n" +
                kTime + "CIM Provider DEBUG       " + Pid() +
                " dv_host.cpp (42)        : leveled\r\n");

  const struct {
    const char* path;
    const char* file;
  } paths[] = {{"plain.cpp", "plain.cpp"}, {nullptr, ""}, {"dir/", ""}};
  for (const auto& p : paths) {
    MakeTraceLocation(here, p.path, 1);
    EXPECT_STREQ(here.file, p.file);
  }
  MakeTraceLocation(here, "a_rather_long_file_name_for_a_location.cpp", 1234);
  FormatTraceLocation(text, here);
  // At 50 characters this exceeds the width; padding sets a minimum and does not cut.
  EXPECT_EQ(text, " a_rather_long_file_name_for_a_location.cpp (1234)");
}

TEST_F(TraceTest, WideVariantsWriteTheSameLines) {
  SetDebugLevel("-1");
  TraceW(L"wide %d", 3);
  TraceLevelW(2, L"wide %ls", L"text");
  TraceLocation here;
  MakeTraceLocation(here, "w.cpp", 9);
  TraceWAt(here, L"at");
  // The empty format writes nothing here either, so four calls leave three lines.
  TraceLevelWAt(here, 8, L"");
  EXPECT_EQ(ReadFile(TraceLogFile()),
            Plain("wide 3") + Leveled("WARNING    ", "wide text") + kTime + "CIM Provider " +
                Pid() + " w.cpp (9)               : at\r\n");
}

TEST_F(TraceTest, MissingLogFolderDropsLinesSilently) {
  SetDebugLevel("-1");
  // Tracing does not create the folder again, so the line is lost.
  std::filesystem::remove_all(Host("/var/tmp"));
  Trace("lost");
  EXPECT_FALSE(FileExists(TraceLogFile()));
  // A plain file where the folder should be.
  std::ofstream(Host("/var/tmp")) << "not a folder";
  Trace("lost too");
  EXPECT_EQ(ReadFile(Host("/var/tmp")), "not a folder");
}

TEST_F(TraceTest, LogIsCreatedForItsOwnerOnlyAndNeverFollowsALink) {
  SetDebugLevel("-1");
  Trace("first");
  struct stat info {};
  ASSERT_EQ(stat(TraceLogFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Clears the name so that a link can take the log's place.
  std::filesystem::remove(TraceLogFile());
  const std::string target = Host("/target.txt");
  std::ofstream(target) << "kept";
  std::filesystem::create_symlink(target, TraceLogFile());
  Trace("through a link");
  EXPECT_EQ(ReadFile(target), "kept");
}

// Every object the shared-object rule refuses leaves a trace line of the error level.
TEST_F(TraceTest, RefusedSharedObjectsAreTraced) {
  SetDebugLevel("4");
  // The link's target does not exist, so the refusal must rest on the link itself.
  std::filesystem::create_symlink(Host("/elsewhere"), Host("/tmp/planted"));
  EXPECT_LT(platform::OpenTrustedFile(Host("/tmp/planted"), O_RDONLY), 0);
  EXPECT_EQ(ReadFile(TraceLogFile()),
            Leveled("DEBUG      ", "OpenTrustedFile: " + Host("/tmp/planted") + ": a symbolic link (refused)"));
}

TEST_F(TraceTest, ConcurrentTracesWriteWholeLines) {
  SetDebugLevel("-1");
  constexpr int kThreads = 4;
  constexpr int kLines = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Trace("thread %d line %d", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string log = ReadFile(TraceLogFile());
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kLines; ++i) {
      const std::string line = Plain("thread " + std::to_string(t) + " line " + std::to_string(i));
      EXPECT_NE(log.find(line), std::string::npos) << line;
    }
  }
  size_t lines = 0;
  for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) {
    ++lines;
  }
  // Every line was found above; the exact total of 200 rules out extra or doubled ones.
  EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
}

TEST(StringFormatTest, CutsAt1024Characters) {
  // The old content shows that the result replaces the string and is not appended.
  std::string out = "old";
  StringFormat(out, "%s-%d", "abc", 12);
  EXPECT_EQ(out, "abc-12");
  const std::string longText(2000, 'y');
  StringFormat(out, "%s", longText.c_str());
  EXPECT_EQ(out, longText.substr(0, 1024));
}

TEST(StringFromCStrTest, NullGivesEmpty) {
  std::string out = "old";
  StringFromCStr(out, "text");
  EXPECT_EQ(out, "text");
  // Null has to clear the text set just before, not leave it.
  StringFromCStr(out, nullptr);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace skelder::runtime::testing
