// The record fields' text helpers give what the formatter gives, for every field size.

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "vykmapi/base/text_format.h"

namespace skelder::testing {
namespace {

// What the formatter and the helper write into buffers of the same filling: the whole buffers.
template <typename Formatter, typename Helper>
std::pair<std::string, std::string> BothWrites(Formatter formatter, Helper helper) {
  char want[48];
  char got[48];
  std::memset(want, '#', sizeof want);
  std::memset(got, '#', sizeof got);
  formatter(want);
  helper(got);
  return {std::string(want, sizeof want), std::string(got, sizeof got)};
}

TEST(TextFormatTest, CopiesAreCutAsThePrecisionAndTheFieldCutThem) {
  // The driver's answer fields are not always terminated: the precision bounds the read.
  const char unterminated[8] = {'p', 'w', 'f', '2', 'x', '-', '1', '9'};
  struct Case {
    const char* text;
    std::size_t most;  // -1: no precision
  };
  const Case cases[] = {{"", static_cast<std::size_t>(-1)},
                        {"vmnic12", static_cast<std::size_t>(-1)},
                        {"192.168.100.200/255.255.255.0", 19},
                        {"bc 7.16.12 PHY:1.34 abcdef", 15},
                        {unterminated, sizeof unterminated},
                        {unterminated, 3},
                        {"short", 0}};
  for (const Case& c : cases) {
    for (std::size_t size = 1; size <= 24; ++size) {
      char want[32];
      char got[32];
      std::memset(want, '#', sizeof want);
      std::memset(got, '#', sizeof got);
      const int precision = c.most == static_cast<std::size_t>(-1) ? 64 : static_cast<int>(c.most);
      std::snprintf(want, size, "%.*s", precision, c.text);
      CopyText(got, size, c.text, c.most);
      EXPECT_EQ(std::string(got, sizeof got), std::string(want, sizeof want))
          << "text " << std::string(c.text, strnlen(c.text, 8)) << ", size " << size;
    }
  }
}

TEST(TextFormatTest, HexTextIsTheFormattersTwoUpperCaseDigitsPerByte) {
  const std::uint8_t mac[6] = {0x00, 0x0a, 0xf7, 0x5B, 0xC0, 0xff};
  for (std::size_t size = 1; size <= 16; ++size) {
    char want[20];
    char got[20];
    std::memset(want, '#', sizeof want);
    std::memset(got, '#', sizeof got);
    std::snprintf(want, size, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    HexText(got, size, mac, sizeof mac);
    EXPECT_EQ(std::string(got, sizeof got), std::string(want, sizeof want)) << "size " << size;
  }
  char empty[4] = "abc";
  HexText(empty, sizeof empty, mac, 0);
  EXPECT_STREQ(empty, "");
}

// A title, a location and a bare number made piece by piece, against the formatter's, for every
// field size (the cut, the termination and the whole length).
TEST(TextFormatTest, FieldTextIsWhatTheFormatterWrites) {
  struct Case {
    const char* product;
    std::uint32_t revision;
    const char* name;
  };
  const Case cases[] = {{"NetXtra 10G Dual Port", 0x10, "vmnic0"}, {"", 0x5, ""},   {"Board", 0xff, "vmnic12"},
                        {"Board", 0x100, "vmnic1"},                   {"A", 0xFFFFFFFF, "n"}, {"Board", 0, "vmnic3"}};
  for (const Case& c : cases) {
    for (std::size_t size = 0; size <= 40; ++size) {
      int length = 0;
      std::size_t answer = 0;
      const auto [want, got] = BothWrites(
          [&](char* out) {
            length = c.revision != 0 ? std::snprintf(out, size, "%s rev %02x (%s)", c.product, c.revision, c.name)
                                     : std::snprintf(out, size, "%s (%s)", c.product, c.name);
          },
          [&](char* out) {
            FieldText title(out, size);
            title.Text(c.product);
            if (c.revision != 0) title.Text(" rev ").Hex(c.revision, 2);
            answer = title.Text(" (").Text(c.name).Text(")").length();
          });
      EXPECT_EQ(answer, static_cast<std::size_t>(length)) << want << ", size " << size;
      EXPECT_EQ(got, want) << "size " << size;
    }
  }
  for (const std::uint32_t value : {0u, 7u, 10u, 0xabcu, 4294967295u}) {
    for (const int width : {0, 1, 3, 8, 12, 16}) {
      const auto [want, got] = BothWrites([&](char* out) { std::snprintf(out, 40, "%0*x|%u", width, value, value); },
                                          [&](char* out) { FieldText(out, 40).Hex(value, width).Text("|").Decimal(value); });
      EXPECT_EQ(got, want) << "value " << value << ", width " << width;
    }
  }
  // No field: nothing is written, the length is still counted.
  EXPECT_EQ(FieldText(nullptr, 0).Text("abc").Hex(0x1f, 4).length(), 7u);
}

TEST(TextFormatTest, PciLocationTextIsTheFormattersLocation) {
  struct Case {
    std::uint32_t domain, bus, device, function;
  };
  // Fields of their usual widths, wider ones (all their digits), and the unset marks.
  const Case cases[] = {{0, 0, 0, 0},           {0, 0x3b, 0, 1},         {0xffff, 0xff, 0x1f, 7},
                        {0x10000, 0x100, 0x123, 8}, {1, 2, 3, 10},        {0xabc, 0xa, 0xb, 1234567},
                        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0x12345678, 0x9abcdef0, 0x0fedcba9, 4294967294}};
  for (const Case& c : cases) {
    for (std::size_t size = 0; size <= 40; ++size) {
      int length = 0;
      std::size_t answer = 0;
      const auto [want, got] = BothWrites(
          [&](char* out) { length = std::snprintf(out, size, "%04x:%02x:%02x.%u", c.domain, c.bus, c.device, c.function); },
          [&](char* out) { answer = PciLocationText(out, size, c.domain, c.bus, c.device, c.function); });
      EXPECT_EQ(answer, static_cast<std::size_t>(length)) << want << ", size " << size;
      EXPECT_EQ(got, want) << "size " << size;
    }
  }
}

}  // namespace
}  // namespace skelder::testing
