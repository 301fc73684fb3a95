// The bounded append: cut to the buffer and always terminated, nothing written beyond the
// size, and a null pointer or size 0 leaves everything as it is.

#include "runtime/str_append.h"

#include <gtest/gtest.h>

#include <cstring>

namespace skelder::runtime {
namespace {

TEST(StrAppendTest, CutsToTheBufferAndTerminates) {
  struct Case {
    const char* before;
    const char* src;
    std::size_t size;
    const char* after;
    bool whole;
  } cases[] = {
      {"abc", "def", 16, "abcdef", true},
      {"abc", "def", 7, "abcdef", true},
      {"abc", "def", 6, "abcde", false},
      {"abc", "def", 4, "abc", false},
      {"", "defgh", 3, "de", false},
      {"abc", "", 4, "abc", true},
      {"", "", 1, "", true},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, c.before);
    EXPECT_EQ(StrAppend(buffer, c.size, c.src), c.whole) << c.before << "+" << c.src << " in " << c.size;
    EXPECT_STREQ(buffer, c.after) << c.before << "+" << c.src << " in " << c.size;
    EXPECT_EQ(buffer[c.size], '#');  // nothing written beyond the size
  }
  char unterminated[4] = {'w', 'x', 'y', 'z'};
  EXPECT_FALSE(StrAppend(unterminated, sizeof unterminated, "a"));
  EXPECT_STREQ(unterminated, "wxy");
  char text[8] = "abc";
  EXPECT_FALSE(StrAppend(text, sizeof text, nullptr));
  EXPECT_FALSE(StrAppend(nullptr, 8, "a"));
  EXPECT_FALSE(StrAppend(text, 0, "a"));
  EXPECT_STREQ(text, "abc");
}

}  // namespace
}  // namespace skelder::runtime
