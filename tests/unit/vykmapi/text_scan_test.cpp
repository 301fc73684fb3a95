// The number scanner reads what sscanf reads: the same count and the same values, on the texts
// the library reads and on damaged ones.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "vykmapi/core/text_scan.h"

namespace {

struct Three {
  unsigned a = 7, b = 7, c = 7;
  bool operator==(const Three&) const = default;
};

void ExpectSameAsSscanf(const std::string& text) {
  Three mine, theirs;
  EXPECT_EQ(ScanText(text.c_str(), "%x:%x.%x", &mine.a, &mine.b, &mine.c),
            std::sscanf(text.c_str(), "%x:%x.%x", &theirs.a, &theirs.b, &theirs.c))
      << "[" << text << "]";
  EXPECT_EQ(mine, theirs) << "[" << text << "]";
  Three mine_u, theirs_u;
  EXPECT_EQ(ScanText(text.c_str(), "%u.%u.%u", &mine_u.a, &mine_u.b, &mine_u.c),
            std::sscanf(text.c_str(), "%u.%u.%u", &theirs_u.a, &theirs_u.b, &theirs_u.c))
      << "[" << text << "]";
  EXPECT_EQ(mine_u, theirs_u) << "[" << text << "]";
  int d1 = 5, d2 = 5, e1 = 5, e2 = 5;
  EXPECT_EQ(ScanText(text.c_str(), "%d.%d", &d1, &d2), std::sscanf(text.c_str(), "%d.%d", &e1, &e2)) << "[" << text << "]";
  EXPECT_EQ(d1, e1) << "[" << text << "]";
  EXPECT_EQ(d2, e2) << "[" << text << "]";
  std::uint64_t w1 = 9, w2 = 9, v1 = 9, v2 = 9;
  unsigned x1 = 9, y1 = 9;
  EXPECT_EQ(ScanText(text.c_str(), "%x %lx %lx", &x1, &w1, &w2),
            std::sscanf(text.c_str(), "%x %" SCNx64 " %" SCNx64, &y1, &v1, &v2))
      << "[" << text << "]";
  EXPECT_EQ(x1, y1) << "[" << text << "]";
  EXPECT_EQ(w1, v1) << "[" << text << "]";
  EXPECT_EQ(w2, v2) << "[" << text << "]";
}

TEST(TextScanTest, ReadsWhatSscanfReads) {
  const char* texts[] = {
      "0000:3b:00.1", "3b:00.1", "7.13.1", "7.13", "3.50.11-k", "", " ", "  12 : 4.5", "0x10:0x20.0x3",
      "0x:1.2", "0xg", "-1:2.3", "+5.6.7", "- 1", "ffffffff:1.2", "100000000:1.2", "1ffffffffffffffff 2 3",
      "18446744073709551615 1 2", "18446744073709551616.1.1", "-9223372036854775809.2", "2147483648.1",
      "0000\t4003\t1d7a168a\t20\t00000000fc000000\t0\t0", "00000000fc000000 00000000fc7fffff 0000000000040200\n",
      "1.2.", ":", ".", "abc", "\n7.1.1", "12345678901234567890123.1.1", "0X1A:0Xb.0xC",
  };
  for (const char* t : texts) ExpectSameAsSscanf(t);
}

TEST(TextScanTest, ReadsWhatSscanfReadsOnRandomTexts) {
  std::mt19937 random(42);
  const std::string alphabet = "0123456789abcdefxX:.+- \t\n";
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const int n = static_cast<int>(random() % 24);
    for (int k = 0; k < n; ++k) text += alphabet[random() % alphabet.size()];
    ExpectSameAsSscanf(text);
  }
}

}  // namespace
