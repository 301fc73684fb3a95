/*
 * Runs the appending and joining number formatters over edge values and compares each result with
 * snprintf's text, or with a literal for joins of one number or none.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace skelder::platform {
namespace {

// Every text is the one printf writes for the same number.
TEST(NumberTextTest, TextsAreThoseOfPrintf) {
  char expected[64];
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{10}, std::uint64_t{0xabc},
                          std::uint64_t{0xFFFFFFFF}, std::uint64_t{0x123456789}, kMax}) {
    // The text starts non-empty, so a formatter that overwrote the string instead of appending to
    // it would fail here.
    std::string text = "x";
    AppendDecimal(text, n);
    std::snprintf(expected, sizeof expected, "x%llu", static_cast<unsigned long long>(n));
    EXPECT_EQ(text, expected);
    // Width is a minimum that pads with zeros and never cuts: 0xabc at width 4 gives "0abc", at
    // width 2 still "abc". Width 17 exceeds the 16 digits of kMax, so even that value gets a
    // leading zero.
    for (std::size_t width : {0, 1, 2, 4, 17}) {
      std::string hex;
      AppendHex(hex, n, width);
      std::snprintf(expected, sizeof expected, "%0*llx", static_cast<int>(width), static_cast<unsigned long long>(n));
      EXPECT_EQ(hex, expected) << width;
    }
  }
  // The minimum has no positive counterpart in 64 bits, so negating it as a signed value would
  // overflow.
  for (std::int64_t n : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{42}, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max()}) {
    std::string text;
    AppendSignedDecimal(text, n);
    std::snprintf(expected, sizeof expected, "%lld", static_cast<long long>(n));
    EXPECT_EQ(text, expected);
  }
  std::snprintf(expected, sizeof expected, "%u:%u:%u", 0u, 4294967295u, 12u);
  EXPECT_EQ(JoinDecimal(":", {0u, 4294967295u, 12u}), expected);
  EXPECT_EQ(JoinDecimal("#", {5u}), "5");
  EXPECT_EQ(JoinDecimal("#", {}), "");
}

}  // namespace
}  // namespace skelder::platform
