// The number scanner reads what sscanf reads: the same count and the same values, on the texts
// the library reads and on damaged ones.

#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "vykmapi/base/text_scan.h"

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

// One number of each kind is the field's cut of what strtoull and strtoll read (the count is 1
// when they take a digit, and the destination is left as it was when not): at the edges of 64 bits in both bases, with signs, leading zeros and
// the prefix, where the step that goes beyond 64 bits is found.
TEST(TextScanTest, ReadsEachNumberAsTheStandardConversionsCutToTheField) {
  const char* texts[] = {
      "0", "-0", "+0", "7", "-7",
      // Decimal: the largest unsigned and its neighbours (the last step's digit below, at and above
      // the limit's), the signed limits, the int limits.
      "18446744073709551615", "18446744073709551614", "18446744073709551616", "18446744073709551619",
      "18446744073709551620", "18446744073709551625", "1844674407370955161", "1844674407370955162",
      "184467440737095516150", "99999999999999999999", "-18446744073709551615", "-18446744073709551616",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "-4294967295",
      "000000000000000000000000000018446744073709551615", "000000000000000000000000000018446744073709551616",
      // Hexadecimal: 16 digits fit, a 17th that is not a leading zero does not.
      "ffffffffffffffff", "FFFFFFFFFFFFFFFF", "10000000000000000", "fffffffffffffff0", "0fffffffffffffffff",
      "1fffffffffffffff", "0x7fffffffffffffff", "0x8000000000000000", "-0x8000000000000000", "-0x8000000000000001",
      "-ffffffffffffffff", "0x00000000000000000000ffffffffffffffff", "0x000000000000000000010000000000000000",
      "0xffffffff", "0x100000000", "-0x1", "0x", "0X", "0xg", "-0x", "+0x12",
      // White space before the number, and what is no number.
      " \t\n\v\f\r42", "", "-", "+", "x", "- 1", "g", " ",
  };
  for (const char* t : texts) {
    char* end = nullptr;
    const unsigned long long u16 = std::strtoull(t, &end, 16);
    const bool took16 = end != t;
    const unsigned long long u10 = std::strtoull(t, &end, 10);
    const bool took10 = end != t;
    const long long s10 = std::strtoll(t, nullptr, 10);
    const int empty = *t == '\0' || std::string(t).find_first_not_of(" \t\n\v\f\r") == std::string::npos ? -1 : 0;
    unsigned x = 5, u = 5;
    std::uint64_t lx = 5;
    int d = 5;
    EXPECT_EQ(ScanText(t, "%lx", &lx), took16 ? 1 : empty) << "[" << t << "]";
    EXPECT_EQ(lx, took16 ? u16 : 5) << "[" << t << "]";
    EXPECT_EQ(ScanText(t, "%x", &x), took16 ? 1 : empty) << "[" << t << "]";
    EXPECT_EQ(x, took16 ? static_cast<unsigned>(u16) : 5) << "[" << t << "]";
    EXPECT_EQ(ScanText(t, "%u", &u), took10 ? 1 : empty) << "[" << t << "]";
    EXPECT_EQ(u, took10 ? static_cast<unsigned>(u10) : 5) << "[" << t << "]";
    EXPECT_EQ(ScanText(t, "%d", &d), took10 ? 1 : empty) << "[" << t << "]";
    EXPECT_EQ(d, took10 ? static_cast<int>(s10) : 5) << "[" << t << "]";
  }
}

// What follows a number that went beyond 64 bits is read on from after its last digit.
TEST(TextScanTest, ReadsOnAfterANumberBeyondSixtyFourBits) {
  std::uint64_t a = 0, b = 0;
  EXPECT_EQ(ScanText("1ffffffffffffffff0 2a", "%lx %lx", &a, &b), 2);
  EXPECT_EQ(a, UINT64_MAX);
  EXPECT_EQ(b, 0x2Au);
  unsigned v = 0, w = 0;
  EXPECT_EQ(ScanText("999999999999999999999.17", "%u.%u", &v, &w), 2);
  EXPECT_EQ(v, UINT_MAX);
  EXPECT_EQ(w, 17u);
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
