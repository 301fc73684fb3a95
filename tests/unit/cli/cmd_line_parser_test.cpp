/*
 * Pins how an option and the word after it are looked up in a word list, and how one character is
 * replaced by another inside a string. Both calls change what they are given, so the tests check
 * the changed words or text as well as the result.
 */
#include "cli/cmd_line_parser.h"

#include <gtest/gtest.h>

namespace skelder::cli {
namespace {

using Words = std::vector<std::string>;

TEST(CmdLineParserTest, GetOptionValue) {
  struct Case {
    Words words;
    const char* longName;
    const char* shortName;
    int found;
    const char* value;
    // Only the option word is removed and its value stays; an option that is the last word is
    // removed too, though nothing is found.
    Words left;
  } cases[] = {
      {{"--max-bw", "50", "-f"}, "--max-bw", "-m", 1, "50", {"50", "-f"}},
      {{"x", "-m", "7", "-m", "8"}, "--max-bw", "-m", 1, "7", {"x", "7", "-m", "8"}},
      {{"--MAX-BW", "9"}, "--max-bw", "-m", 1, "9", {"9"}},
      {{"-M", "9"}, "--max-bw", "-m", 1, "9", {"9"}},
      {{"a", "-m"}, "--max-bw", "-m", 0, "", {"a"}},
      {{"a", "b"}, "--max-bw", "-m", 0, "", {"a", "b"}},
      {{"", "v"}, "", "", 0, "", {"", "v"}},
      {{"-m", "-f"}, "--max-bw", "-m", 1, "-f", {"-f"}},
      {{}, "--max-bw", "-m", 0, "", {}},
  };
  for (const Case& c : cases) {
    Words words = c.words;
    std::string value;
    EXPECT_EQ(CmdLineParser::GetOptionValue(words, c.longName, c.shortName, value), c.found) << c.words.size();
    EXPECT_EQ(value, c.value) << c.words.size();
    EXPECT_EQ(words, c.left) << c.words.size();
  }
}

TEST(CmdLineParserTest, ReplaceChar) {
  std::string name = "Max BW of_port ";
  EXPECT_EQ(ReplaceChar(name, ' ', '_'), 3);
  EXPECT_EQ(name, "Max_BW_of_port_");
  EXPECT_EQ(ReplaceChar(name, '_', ' '), 4);
  EXPECT_EQ(name, "Max BW of port ");
  EXPECT_EQ(ReplaceChar(name, 'z', 'y'), 0);
  // Equal characters count as 0 replacements, although four spaces are present.
  EXPECT_EQ(ReplaceChar(name, ' ', ' '), 0);
  EXPECT_EQ(name, "Max BW of port ");
}

}  // namespace
}  // namespace skelder::cli
