#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/utility/dv_utility.h"

namespace skelder::objects {
namespace {

TEST(TextHelpersTest, TrimAndValueAfter) {
  enum Form { kFirst, kLast, kText };
  struct Case {
    Form form;
    const char* text;
    const char* separator;
    int result;
    const char* after;
  } cases[] = {
      {kLast, "Vendor identification: ACME   ", ":", 1, "ACME"},
      {kLast, "Label: a: b \r\n", ":", 1, "b"},
      {kFirst, "Label: a: b \r\n", ":", 1, "a: b"},
      {kFirst, "key = value # note", "=", 1, "value"},
      {kLast, "a:b # c:d", ":", 1, "b"},
      {kLast, "no separator", ":", 0, "no separator"},
      {kFirst, "", ":", 0, ""},
      {kLast, "#only: comment", ":", 1, ""},
      {kText, "Device size: 100 size: 200", "size:", 1, "200"},
      {kText, "nothing here", "size:", 0, "nothing here"},
      {kLast, "x:\t tab ", ":", 1, "\t tab"},  // only blanks are trimmed
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    const int result = c.form == kFirst  ? DvUtility::ValueAfterFirst(s, c.separator[0])
                       : c.form == kLast ? DvUtility::ValueAfterLast(s, c.separator[0])
                                         : DvUtility::ValueAfterText(s, c.separator);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(s, c.after) << c.text;
  }
  for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"  a b  ", "a b"}, {"    ", ""}, {"", ""}, {"\ta\t", "\ta\t"}}) {
    DvUtility::Trim(in);
    EXPECT_EQ(in, out);
  }
}

TEST(TextHelpersTest, NumbersAndAddresses) {
  struct U32Case {
    const char* text;
    int result;
    std::uint32_t value;
  } numbers[] = {{"42", 1, 42},          {"0x1F", 1, 31},  {"010", 1, 8}, {"4294967295", 1, 0xFFFFFFFF},
                 {"4294967296", 0, 7},   {"12ab", 0, 7},   {"", 0, 7},    {" 5", 1, 5}};
  for (const U32Case& c : numbers) {
    std::uint32_t value = 7;
    EXPECT_EQ(DvUtility::ParseU32(c.text, &value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  std::uint32_t value = 0;
  EXPECT_EQ(DvUtility::ParseU32(nullptr, &value), 0);
  EXPECT_EQ(DvUtility::ParseU32("1", nullptr), 0);

  std::uint8_t mac[6] = {};
  ASSERT_EQ(DvUtility::ParseMac("0x021122334455", mac), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(mac, mac + 6), (std::vector<std::uint8_t>{2, 0x11, 0x22, 0x33, 0x44, 0x55}));
  for (const char* junk : {"02-11-22-33-44-55", "0x1000000000000", "", "0xzz"}) {
    EXPECT_EQ(DvUtility::ParseMac(junk, mac), 0) << junk;
  }
  EXPECT_EQ(DvUtility::ParseMac(nullptr, mac), 0);

  std::string address;
  const std::uint8_t mac1[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
  DvUtility::LinkLocalFromMac(mac1, address);
  EXPECT_EQ(address, "fe80::0011:22ff:fe33:4455");
  const std::uint8_t mac2[6] = {0x00, 0x0E, 0x1E, 0xA0, 0xBC, 0x04};
  DvUtility::LinkLocalFromMac(mac2, address);
  EXPECT_EQ(address, "fe80::020E:1Eff:feA0:BC04");

  struct PortalCase {
    const char* text;
    int result;
    const char* first;
    std::uint16_t port;
  } portals[] = {{"10.0.0.5,3260,1", 1, "10.0.0.5", 3260},
                 {"[fe80::1],860", 1, "[fe80::1]", 860},
                 {"10.0.0.5,", 1, "10.0.0.5", 0},
                 {"10.0.0.5:3260", 0, "keep", 9}};
  for (const PortalCase& c : portals) {
    std::string first = "keep";
    std::uint16_t port = 9;
    EXPECT_EQ(DvUtility::GetPortalIPAndPort(c.text, first, port), c.result) << c.text;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(port, c.port) << c.text;
  }

  std::string part;
  DvUtility::Substr(part, "abcdef", 2, 3);
  EXPECT_EQ(part, "cde");
  DvUtility::Substr(part, "abc", 9, 1);
  EXPECT_EQ(part, "");
}

TEST(TextHelpersTest, RoundHalvesAwayFromZero) {
  struct Case {
    double x;
    double rounded;
  } cases[] = {{2.5, 3},  {-2.5, -3}, {1.4999, 1}, {-1.5, -2}, {0.49999999999999994, 0},
               {0.5, 1},  {-0.4, -0}, {7, 7},      {1e15 + 0.5, 1e15 + 1}};
  for (const Case& c : cases) EXPECT_EQ(DvUtility::Round(c.x), c.rounded) << c.x;
}

TEST(TextHelpersTest, ParseHctl) {
  struct Case {
    const char* text;
    bool ok;
    DvHctl addr;
  } cases[] = {
      {"2:0:1:7", true, {2, 0, 1, 7}},
      {"10:3:255:18446744073709551615", true, {10, 3, 255, 18446744073709551615ull}},
      {"2:0:1", false, {}},
      {"target2:0:1", false, {}},
      {"2:x:1:7", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    DvHctl addr{9, 9, 9, 9};
    EXPECT_EQ(DvUtility::ParseHctl(c.text, addr), c.ok) << c.text;
    const DvHctl expected = c.ok ? c.addr : DvHctl{9, 9, 9, 9};
    EXPECT_EQ(addr.host, expected.host) << c.text;
    EXPECT_EQ(addr.channel, expected.channel) << c.text;
    EXPECT_EQ(addr.target, expected.target) << c.text;
    EXPECT_EQ(addr.lun, expected.lun) << c.text;
  }
  DvHctl addr;
  EXPECT_FALSE(DvUtility::ParseHctl(nullptr, addr));
}

TEST(TextHelpersTest, NextLine) {
  char text[] = "first\r\nsecond\n\nthird line that is long\rlast";
  struct Step {
    const char* plain;
    const char* kept;
  } steps[] = {{"first", "first\r\n"},
               {"second", "second\n\n"},
               {"third line", "third line"},  // cut to the buffer
               {"last", "last"}};
  for (bool keep : {false, true}) {
    char* cursor = text;
    for (const Step& step : steps) {
      char line[11];
      char* got = keep ? DvUtility::NextLineKeepEnd(&cursor, line, sizeof line)
                       : DvUtility::NextLine(&cursor, line, sizeof line);
      ASSERT_EQ(got, line);
      EXPECT_STREQ(line, keep ? step.kept : step.plain);
    }
    char line[8];
    EXPECT_EQ(DvUtility::NextLine(&cursor, line, sizeof line), nullptr);
  }
  char* none = nullptr;
  char line[4];
  EXPECT_EQ(DvUtility::NextLine(&none, line, sizeof line), nullptr);
  EXPECT_EQ(DvUtility::NextLine(nullptr, line, sizeof line), nullptr);
}

}  // namespace
}  // namespace skelder::objects
