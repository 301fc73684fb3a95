/*
 * Checks the reader that looks up one key in a text file, and the helpers that compare and
 * lower-case text by ASCII letters only. The file tests write their content below the test root
 * and hand read_key_value the path without that root. The result tells the outcomes apart: 1 for a
 * key found, 0 for a key not there, -1 for unusable arguments and -2 for a file that is not read.
 */
#include "objects/utility/key_value_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostile_objects.h"
#include "objects/base/compare_no_case.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

class KeyValueFileTest : public runtime::testing::HostRootTest {
 protected:
  void Write(const std::string& content) {
    std::ofstream(Host("/tmp/staged"), std::ios::binary) << content;
  }
};

TEST_F(KeyValueFileTest, ReadsTheFirstMatchingKey) {
  Write("# Mode=Commented\n"
        "\n"
        "   \t\n"
        "no separator here\n"
        "  Mode = Multi-Function  # the mode\n"
        "mode=Second\n"
        "SRIOV=Enabled#comment\n"
        "Spaced Key=1\n"
        "Empty=\n"
        "Pool=1-5,7 8\n"
        "A=b=c\n"
        "Long=" + std::string(2000, 'x') + "\n"
        "After=1\n"
        "Last=end");
  // A key and a value both end at their first blank, so "Spaced Key=1" is found as "Spaced" and "7
  // 8" gives only the 7. The first separator splits the line, which makes "A=b=c" the key A with
  // the value "b=c". The 2000-character line must not disturb the lines after it.
  struct Case {
    const char* key;
    int result;
    const char* value;
  } cases[] = {
      {"Mode", 1, "Multi-Function"},
      {"MODE", 1, "Multi-Function"},
      {"SRIOV", 1, "Enabled"},
      {"Spaced", 1, "1"},
      {"Spaced Key", 0, ""},
      {"Empty", 1, ""},
      {"Pool", 1, "1-5,7"},
      {"A", 1, "b=c"},
      {"After", 1, "1"},
      {"Last", 1, "end"},
      {"#", 0, ""},
      {"Missing", 0, ""},
  };
  for (const Case& c : cases) {
    char value[64] = "untouched";
    EXPECT_EQ(read_key_value("/tmp/staged", c.key, value, sizeof value, '='), c.result) << c.key;
    if (c.result == 1) {
      EXPECT_STREQ(value, c.value) << c.key;
    }
  }
}

TEST_F(KeyValueFileTest, ValueIsCutToTheBufferAndTerminated) {
  Write("Key=0123456789\n");
  char value[8];
  std::fill(std::begin(value), std::end(value), '#');
  EXPECT_EQ(read_key_value("/tmp/staged", "Key", value, 5, '='), 1);
  // A size of 5 leaves room for four characters and the NUL; the three bytes behind them must stay
  // as they were. The explicit length 8 keeps the embedded NUL in the expected string.
  EXPECT_EQ(std::string(value, 8), std::string("0123\0###", 8));
  EXPECT_EQ(read_key_value("/tmp/staged", "Key", value, 1, '='), 1);
  EXPECT_EQ(value[0], '\0');
  EXPECT_EQ(read_key_value("/tmp/staged", "Key", value, 0, '='), -1);
}

TEST_F(KeyValueFileTest, OtherSeparator) {
  Write("Key: value\nOther=1\n");
  char value[16];
  EXPECT_EQ(read_key_value("/tmp/staged", "Key", value, sizeof value, ':'), 1);
  EXPECT_STREQ(value, "value");
  EXPECT_EQ(read_key_value("/tmp/staged", "Other", value, sizeof value, ':'), 0);
}

TEST_F(KeyValueFileTest, RefusedArgumentsAndFiles) {
  Write("Key=1\n");
  std::filesystem::create_symlink(Host("/tmp/staged"), Host("/tmp/link"));
  std::filesystem::create_directories(Host("/tmp/dir"));
  char value[16];
  EXPECT_EQ(read_key_value(nullptr, "Key", value, sizeof value, '='), -1);
  EXPECT_EQ(read_key_value("/tmp/staged", nullptr, value, sizeof value, '='), -1);
  EXPECT_EQ(read_key_value("/tmp/staged", "Key", nullptr, sizeof value, '='), -1);
  EXPECT_EQ(read_key_value("/tmp/missing", "Key", value, sizeof value, '='), -2);
  // A link is refused even though it leads to a file that is readable by its own path.
  EXPECT_EQ(read_key_value("/tmp/link", "Key", value, sizeof value, '='), -2);
  EXPECT_EQ(read_key_value("/tmp/dir", "Key", value, sizeof value, '='), -2);
}

// The reader of staged files reads nothing that another user could have planted.
TEST_F(KeyValueFileTest, PlantedFilesAreNotRead) {
  platform::testing::ForEachPlanted(root_, "/tmp/planted", "Key=planted\n", [](const platform::testing::PlantedAt& at) {
    char value[16] = "untouched";
    EXPECT_EQ(read_key_value(at.path.c_str(), "Key", value, sizeof value, '='), -2);
    EXPECT_STREQ(value, "untouched");
  });
}

TEST(CompareNoCaseTest, FoldsAsciiLettersOnly) {
  // "[" and "{" differ by 0x20 just as "A" and "a" do, so folding by that bit alone would wrongly
  // make them equal. The bytes above 0x7F are compared unfolded.
  struct Case {
    const char* left;
    const char* right;
    int sign;
  } cases[] = {
      {"Adapter", "aDAPTER", 0}, {"-T", "-t", 0},  {"", "", 0},       {"a", "b", -1},
      {"b", "A", 1},             {"ab", "a", 1},   {"\xC4", "\xE4", -1}, {"[", "{", -1},
  };
  for (const Case& c : cases) {
    const int result = CompareNoCase(c.left, c.right);
    // Only the sign of the result is compared, not its size.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " " << c.right;
  }
  // A null text compares equal to an empty one.
  EXPECT_EQ(CompareNoCase("", nullptr), 0);
}

TEST(CompareNoCaseTest, MakeLowerChangesTheTextInPlace) {
  struct Case {
    const char* text;
    const char* lower;
  } cases[] = {{"AdApTeR", "adapter"}, {"A-Z@[`{", "a-z@[`{"}, {"\xC4\xD6x", "\xC4\xD6x"}, {"", ""}};
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(&MakeLower(text), &text);
    EXPECT_EQ(text, c.lower);
  }
}

}  // namespace
}  // namespace skelder::objects
