// The library log (line formats by DebugLevel and level), its file, and the configuration file
// with the access key setting.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "hostile_objects.h"
#include "platform/shared_objects.h"
#include "platform/clock.h"
#include "vykmapi/core/access_key.h"
#include "vykmapi/core/config_file.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

class LogConfigTest : public VykmapiHostTest {
 protected:
  void SetUp() override {
    VykmapiHostTest::SetUp();
    UseAdapters("");
    ::mkdir((root_ + "/var").c_str(), 0755);
    ::mkdir((root_ + "/var/tmp").c_str(), 0755);
  }
  void TearDown() override {
    CloseDebugLog();
    FreeConfigFile();
    VykmapiHostTest::TearDown();
  }
  std::string LogFile() const { return root_ + kMapiLogFile; }
  std::string TimeText() const {
    char text[40];
    std::snprintf(text, sizeof text, "%08" PRIX64 ":%08" PRIX64,
                  static_cast<std::uint64_t>(platform::FakeClock::kDefaultStart / 1000000),
                  static_cast<std::uint64_t>(platform::FakeClock::kDefaultStart % 1000000));
    return text;
  }
};

TEST_F(LogConfigTest, LinesByDebugLevelAndLevel) {
  struct Case {
    const char* debug_level;  // null: unset
    std::uint32_t level;
    const char* label;        // null: the line is not written
    bool to_stderr;
  };
  const Case cases[] = {
      {nullptr, 1, nullptr, false},
      {"0", 1, nullptr, false},
      {"1", 1, "INFORMATION", true},
      {"1", 4, nullptr, false},
      {"2", 2, "WARNING    ", true},
      {"4", 4, "DEBUG      ", true},
      {"0x10", 16, "DIAG_ERROR ", true},
      {"7", 3, "INFORMATION", true},
      {"0x2d", 1, "INFORMATION", false},  // syslog in place of standard error
      {"0x2d", 4, "DEBUG      ", false},
      {"0x2d", 8, "", false},
      {"010", 8, "", false},              // octal: 8
      {"0x2d", 2, nullptr, false},
  };
  platform::FakeClock clock;
  platform::ScopedClock use(clock);
  const std::string pid = std::to_string(::getpid());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.debug_level ? c.debug_level : "unset") + " level " + std::to_string(c.level));
    ::unlink(LogFile().c_str());
    if (c.debug_level != nullptr) ::setenv("DebugLevel", c.debug_level, 1);
    ReadDebugLevel();
    ::testing::internal::CaptureStderr();
    int worked_out = 0;
    MapiDebugPrint(c.level, "probe %d\n", (++worked_out, 42));
    std::string err = ::testing::internal::GetCapturedStderr();
    CloseDebugLog();
    ::unsetenv("DebugLevel");
    if (c.label == nullptr) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(ReadFile(LogFile()), "");
      EXPECT_EQ(worked_out, 0) << "a line the mask leaves out works out none of its values";
      continue;
    }
    EXPECT_EQ(worked_out, 1);
    std::string tail = std::string(c.label) + " " + TimeText() + " probe 42\n\n";
    EXPECT_EQ(ReadFile(LogFile()), "VYKMAPI[" + pid + "]: " + tail);
    EXPECT_EQ(err, c.to_stderr ? "PELMAPI[" + pid + "]: " + tail : "");
  }
}

TEST_F(LogConfigTest, LongMessagesAreCut) {
  ::setenv("DebugLevel", "1", 1);
  ReadDebugLevel();
  std::string big(9000, 'x');
  ::testing::internal::CaptureStderr();
  MapiDebugPrint(1, "%s", big.c_str());
  ::testing::internal::GetCapturedStderr();
  std::string line = ReadFile(LogFile());
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.find(std::string(8191, 'x') + "\n"), line.size() - 8192);
  EXPECT_EQ(line.find('x', line.find(std::string(8191, 'x')) + 8191), std::string::npos);
}

TEST_F(LogConfigTest, TheLogFileIsCreatedForItsOwnerAndNeverThroughALink) {
  ::setenv("DebugLevel", "1", 1);
  ReadDebugLevel();
  ::testing::internal::CaptureStderr();
  MapiDebugPrint(1, "first\n");
  struct stat st {};
  ASSERT_EQ(::stat(LogFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ::unlink(LogFile().c_str());
  const std::string target = root_ + "/elsewhere";
  WriteFile(target, "kept\n");
  ASSERT_EQ(::symlink(target.c_str(), LogFile().c_str()), 0);
  MapiDebugPrint(1, "second\n");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(target), "kept\n");
}

// Over a host scan the file is opened once: the same lines in the same order, and a file planted
// while the scan holds it open gets no line; once the scan ends each line opens the file again.
TEST_F(LogConfigTest, AHostScanKeepsTheLogFileOpenForItsLines) {
  ::setenv("DebugLevel", "1", 1);
  ReadDebugLevel();
  ::testing::internal::CaptureStderr();
  MapiDebugPrint(1, "before\n");
  {
    VykmapiHostScan scan;
    MapiDebugPrint(1, "one\n");
    {
      VykmapiHostScan inner;
      MapiDebugPrint(1, "two\n");
    }
    // The file is replaced by a link while the scan holds it: the lines still go to the file
    // the scan opened, never through the link.
    const std::string held = root_ + "/held";
    ASSERT_EQ(::rename(LogFile().c_str(), held.c_str()), 0);
    const std::string target = root_ + "/elsewhere";
    WriteFile(target, "kept\n");
    ASSERT_EQ(::symlink(target.c_str(), LogFile().c_str()), 0);
    MapiDebugPrint(1, "three\n");
    EXPECT_EQ(ReadFile(target), "kept\n");
    const std::string lines = ReadFile(held);
    const std::size_t before = lines.find("before"), one = lines.find("one"), two = lines.find("two"),
                      three = lines.find("three");
    ASSERT_NE(three, std::string::npos) << lines;
    EXPECT_TRUE(before < one && one < two && two < three) << lines;
  }
  // After the scan a line opens the path again, which is a link now: no line.
  MapiDebugPrint(1, "after\n");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(root_ + "/elsewhere"), "kept\n");
  EXPECT_EQ(ReadFile(root_ + "/held").find("after"), std::string::npos);
}

// A log the scan holds that grows past the bound is renamed to "<name>.1" before the next line,
// as a line opened alone would find it, and the lines after go to a new log.
TEST_F(LogConfigTest, ALogHeldOverAHostScanIsBoundedAsALineAloneIs) {
  ::setenv("DebugLevel", "1", 1);
  ReadDebugLevel();
  WriteFile(LogFile(), std::string(platform::kLogFileBound - 10, 'x') + "\n");
  ::testing::internal::CaptureStderr();
  {
    VykmapiHostScan scan;
    MapiDebugPrint(1, "crosses\n");
    EXPECT_FALSE(std::filesystem::exists(LogFile() + ".1"));
    MapiDebugPrint(1, "begins\n");
    MapiDebugPrint(1, "follows\n");
  }
  ::testing::internal::GetCapturedStderr();
  const std::string older = ReadFile(LogFile() + ".1");
  EXPECT_NE(older.find("crosses"), std::string::npos);
  EXPECT_EQ(older.find("begins"), std::string::npos);
  const std::string now = ReadFile(LogFile());
  EXPECT_EQ(now.find("crosses"), std::string::npos);
  const std::size_t begins = now.find("begins"), follows = now.find("follows");
  ASSERT_NE(follows, std::string::npos) << now;
  EXPECT_LT(begins, follows);
}

// Whatever another user planted at the log's path gets no line, and nothing waits on a FIFO.
TEST_F(LogConfigTest, APlantedLogFileGetsNoLine) {
  ::setenv("DebugLevel", "1", 1);
  ReadDebugLevel();
  platform::testing::ForEachPlantedAt(root_, kMapiLogFile, "planted\n", [](const platform::testing::PlantedAt& at) {
    ::testing::internal::CaptureStderr();
    MapiDebugPrint(1, "a line\n");
    ::testing::internal::GetCapturedStderr();
    platform::testing::ExpectUntouched(at, "planted\n");
  });
}

struct Pairs {
  std::vector<std::pair<std::string, std::string>> list;
  bool operator==(const Pairs&) const = default;
};

Pairs Loaded() {
  Pairs out;
  for (std::uint32_t i = 0; i < KeptConfigPairs().count; ++i) {
    out.list.emplace_back(KeptConfigPairs().pairs[i].key, KeptConfigPairs().pairs[i].value);
  }
  return out;
}

void PrintTo(const Pairs& p, std::ostream* os) {
  for (const auto& [k, v] : p.list) *os << "[" << k << "]=[" << v << "] ";
}

TEST_F(LogConfigTest, ConfigurationFileLines) {
  struct Case {
    const char* what;
    std::optional<std::string> home_file;  // $HOME/.pelmapi.conf
    std::optional<std::string> etc_file;   // /etc/pelmapi.conf
    Pairs expected;
  };
  const Case cases[] = {
      {"comment, blank-led line, empty value, plain pair", "# a comment\n x=1\nab=\nkey=value\n", std::nullopt,
       {{{"x", "1"}, {"key", "value"}}}},
      {"a last line without newline is too short", "x=1", std::nullopt, {}},
      {"only a hash in the very first byte is a comment", "  #a=b\n", std::nullopt, {{{"#a", "b"}}}},
      {"blanks inside the key and a carriage return stay", "a b =c d \r\n", std::nullopt, {{{"a b ", "c d \r"}}}},
      {"an equals sign first and lines without one are dropped", "=abc\nnothing here\n\n\t\n", std::nullopt, {}},
      {"split at the first equals sign", "k=v=w\n", std::nullopt, {{{"k", "v=w"}}}},
      {"the home file wins", "h=1\n", "e=2\n", {{{"h", "1"}}}},
      {"without a home file the system file", std::nullopt, "e=2\n", {{{"e", "2"}}}},
      {"no file", std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink((root_ + "/home/tester/.pelmapi.conf").c_str());
    ::unlink((root_ + "/etc/pelmapi.conf").c_str());
    if (c.home_file) WriteFile(root_ + "/home/tester/.pelmapi.conf", *c.home_file);
    if (c.etc_file) WriteFile(root_ + "/etc/pelmapi.conf", *c.etc_file);
    ::setenv("HOME", "/home/tester", 1);
    ReadConfigFile();
    EXPECT_EQ(Loaded(), c.expected);
    FreeConfigFile();
    EXPECT_EQ(KeptConfigPairs().count, 0u);
  }
}

// A file that another user could have planted is not read (a FIFO would hang, another user's
// file could set the access key): the next file is taken instead.
TEST_F(LogConfigTest, APlantedConfigurationFileIsPassedOver) {
  WriteFile(root_ + "/etc/pelmapi.conf", "e=2\n");
  WriteFile(root_ + "/home/tester/.keep", "");
  ::setenv("HOME", "/home/tester", 1);
  platform::testing::ForEachPlantedAt(root_, "/home/tester/.pelmapi.conf", "AccessKey=planted\n",
                                      [](const platform::testing::PlantedAt&) {
                                        ReadConfigFile();
                                        EXPECT_EQ(Loaded(), (Pairs{{{"e", "2"}}}));
                                        FreeConfigFile();
                                      });
}

// Both passes over the file's lines read one copy of it: a file rewritten in place between the
// passes (short lines counted, then one long line copied, which overflowed the pair block)
// changes nothing of what is read.
std::string g_config_path;

TEST_F(LogConfigTest, AFileRewrittenBetweenThePassesIsReadAsItWas) {
  g_config_path = root_ + "/etc/pelmapi.conf";
  WriteFile(g_config_path, "a=1\nb=2\n");
  ::unsetenv("HOME");
  SetConfigPassHookForTesting([] {
    const int fd = ::open(g_config_path.c_str(), O_WRONLY | O_TRUNC);
    const std::string longer = "key=" + std::string(1000, 'v') + "\n";
    EXPECT_EQ(::write(fd, longer.data(), longer.size()), static_cast<ssize_t>(longer.size()));
    ::close(fd);
  });
  ReadConfigFile();
  SetConfigPassHookForTesting(nullptr);
  EXPECT_EQ(Loaded(), (Pairs{{{"a", "1"}, {"b", "2"}}}));
}

TEST_F(LogConfigTest, TheAccessKeyIsASettingWithTheBuiltInDefault) {
  char key[64];
  ASSERT_TRUE(CurrentAccessKey(key, sizeof key));
  EXPECT_STREQ(key, kDefaultAccessKey);
  EXPECT_EQ(std::strlen(key), kAccessKeyLength);
  std::string lower = kDefaultAccessKey;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(AccessKeyMatches(lower.c_str()));
  EXPECT_FALSE(AccessKeyMatches("{00000000-0000-0000-0000-000000000000}"));
  EXPECT_FALSE(AccessKeyMatches(nullptr));
  EXPECT_FALSE(CurrentAccessKey(key, kAccessKeyLength));

  const char* configured = "{11111111-2222-3333-4444-555555555555}";
  WriteFile(root_ + "/etc/pelmapi.conf", std::string("AccessKey = ") + configured + "\n");
  ::setenv("DebugLevel", "0xff", 1);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_TRUE(AccessKeyMatches(configured));
  EXPECT_FALSE(AccessKeyMatches(kDefaultAccessKey));
  VykmapiUninitialize();
  ::testing::internal::GetCapturedStderr();
  std::string log = ReadFile(LogFile());
  EXPECT_NE(log.find("VykmapiInitializeEx() return VYKMAPI_OK"), std::string::npos);
  EXPECT_EQ(log.find("11111111"), std::string::npos);
}

}  // namespace
}  // namespace skelder::testing
