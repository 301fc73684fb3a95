#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "fwtool/nvm/vpd.h"
#include "nvm_fixture.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Buffer = std::array<std::uint8_t, kVpdBuildBufferSize>;

template <std::size_t N>
void Set(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

vpd_info Record(const std::string& name, const std::string& pn, const std::string& ec, const std::string& sn,
                const std::string& mn, const std::string& v0 = "", std::size_t ybLength = 0) {
  vpd_info info{};
  Set(info.product_name, name);
  Set(info.pn, pn);
  Set(info.ec, ec);
  Set(info.sn, sn);
  Set(info.mn, mn);
  Set(info.v0, v0);
  for (std::size_t i = 0; i < ybLength && i < sizeof info.yb; ++i) info.yb[i] = static_cast<std::uint8_t>(0xA0 + i);
  info.yb_length = static_cast<std::uint8_t>(ybLength);
  return info;
}

// The keyword records of the VPD-R area, as "PN:6,EC:3,..." (RV included).
std::string Keywords(const Buffer& block) {
  std::string out;
  std::size_t pos = 3 + (block[1] | block[2] << 8) + 3;
  while (pos + 3 <= 127) {
    if (!out.empty()) out += ",";
    out += std::string(1, static_cast<char>(block[pos])) + static_cast<char>(block[pos + 1]) + ":" +
           std::to_string(block[pos + 2]);
    if (block[pos] == 'R' && block[pos + 1] == 'V') break;
    pos += 3 + block[pos + 2];
  }
  return out;
}

std::size_t ChecksumOffset(const Buffer& block) {
  std::size_t pos = 3 + (block[1] | block[2] << 8) + 3;
  while (!(block[pos] == 'R' && block[pos + 1] == 'V')) pos += 3 + block[pos + 2];
  return pos + 3;
}

unsigned SumThrough(const Buffer& block, std::size_t last) {
  return std::accumulate(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(last + 1), 0u) & 0xFF;
}

class VpdBlockTest : public NvmTest {};

TEST_F(VpdBlockTest, BuildLaysOutTheBlock) {
  struct Case {
    const char* name;
    vpd_info info;
    const char* keywords;
  };
  const Case cases[] = {
      {"required only", Record("Adapter", "PN123", "EC1", "SN0001", "1d7a"), "PN:5,EC:3,SN:6,MN:4,RV:80"},
      {"empty fields", Record("", "", "", "", ""), "PN:0,EC:0,SN:0,MN:0,RV:105"},
      {"V0 and YB", Record("A", "P", "E", "S", "M", "power", 5), "PN:1,EC:1,SN:1,MN:1,V0:5,YB:5,RV:84"},
      {"YB of 128 is not written", Record("A", "P", "E", "S", "M", "", 128), "PN:1,EC:1,SN:1,MN:1,RV:100"},
  };
  for (const Case& c : cases) {
    Buffer block;
    block.fill(0xEE);
    ASSERT_EQ(vpd_build(&c.info, block), 0) << c.name;
    const std::size_t n = std::strlen(c.info.product_name) + 1;
    EXPECT_EQ(block[0], 0x82) << c.name;
    EXPECT_EQ(block[1] | block[2] << 8, static_cast<int>(n)) << c.name;
    EXPECT_EQ(block[3 + n - 1], 0) << c.name;
    EXPECT_EQ(block[3 + n], 0x90) << c.name;
    EXPECT_EQ(block[4 + n] | block[5 + n] << 8, static_cast<int>(121 - n)) << c.name;
    EXPECT_EQ(Keywords(block), c.keywords) << c.name;
    EXPECT_EQ(SumThrough(block, ChecksumOffset(block)), 0u) << c.name;
    EXPECT_EQ(block[127], 0x78) << c.name;
    for (std::size_t i = ChecksumOffset(block) + 1; i < 127; ++i) EXPECT_EQ(block[i], 0) << c.name << " " << i;
    for (std::size_t i = 128; i < block.size(); ++i) EXPECT_EQ(block[i], 0) << c.name << " " << i;
  }
}

TEST_F(VpdBlockTest, BuildRefusesRecordsThatDoNotFitBeforeTheEndTag) {
  // n = 1 and the four empty fields leave room for a YB record of 101 bytes and an RV record
  // holding the checksum byte alone.
  Buffer block;
  const vpd_info fits = Record("", "", "", "", "", "", 101);
  ASSERT_EQ(vpd_build(&fits, block), 0);
  EXPECT_EQ(Keywords(block), "PN:0,EC:0,SN:0,MN:0,YB:101,RV:1");
  EXPECT_EQ(SumThrough(block, 126), 0u);

  const vpd_info tooLarge[] = {
      Record("", "", "", "", "", "", 102),
      Record(std::string(48, 'N'), std::string(16, 'P'), std::string(10, 'E'), std::string(16, 'S'), "1d7a",
             std::string(16, 'V'), 20),
  };
  for (const vpd_info& info : tooLarge) {
    block.fill(0xEE);
    EXPECT_NE(vpd_build(&info, block), 0);
    for (const std::uint8_t b : block) ASSERT_EQ(b, 0xEE);
  }
}

TEST_F(VpdBlockTest, ParseReadsWhatBuildWrote) {
  const vpd_info in = Record("Brightwave Dual Port", "BW57-0001", "A1", "SN12345678", "1d7a", "PW=11W", 7);
  Buffer block;
  ASSERT_EQ(vpd_build(&in, block), 0);
  vpd_info out;
  std::memset(&out, 0x55, sizeof out);
  vpd_parse(&out, block, 1);
  EXPECT_STREQ(out.product_name, "Brightwave Dual Port");
  EXPECT_STREQ(out.pn, "BW57-0001");
  EXPECT_STREQ(out.ec, "A1");
  EXPECT_STREQ(out.sn, "SN12345678");
  EXPECT_STREQ(out.mn, "1d7a");
  EXPECT_STREQ(out.v0, "PW=11W");
  EXPECT_STREQ(out.ya, "");
  EXPECT_STREQ(out.v1, "");
  ASSERT_EQ(out.yb_length, 7);
  EXPECT_EQ(std::memcmp(out.yb, in.yb, 7), 0);
  EXPECT_EQ(Traced(), "");

  // The same from a buffer of the block's 128 bytes only.
  vpd_info fromBlock;
  const std::vector<std::uint8_t> exact(block.begin(), block.begin() + 128);
  vpd_parse(&fromBlock, exact, 1);
  EXPECT_EQ(std::memcmp(&fromBlock, &out, sizeof out), 0);
}

// A hand-made block: ID string, VPD-R area of the given records, the end tag at 127 when the
// records leave room. The checksum byte of an RV record is left for the test to set.
std::vector<std::uint8_t> Block(const std::string& id, const std::vector<std::pair<std::string, std::string>>& records,
                                std::size_t readOnlyLength = 0) {
  std::vector<std::uint8_t> b = {0x82, static_cast<std::uint8_t>(id.size()), 0};
  b.reserve(128);
  b.insert(b.end(), id.begin(), id.end());
  const std::size_t start = b.size();
  b.insert(b.end(), {0x90, 0, 0});
  for (const auto& [tag, data] : records) {
    b.insert(b.end(), tag.begin(), tag.end());
    b.push_back(static_cast<std::uint8_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
  }
  const std::size_t length = readOnlyLength != 0 ? readOnlyLength : b.size() - start - 3;
  b[start + 1] = static_cast<std::uint8_t>(length);
  b[start + 2] = static_cast<std::uint8_t>(length >> 8);
  if (b.size() < 128) b.resize(128);
  return b;
}

void SetChecksum(std::vector<std::uint8_t>& b, std::size_t offset, std::size_t from) {
  b[offset] = 0;
  unsigned sum = 0;
  for (std::size_t i = from; i < offset; ++i) sum += b[i];
  b[offset] = static_cast<std::uint8_t>(-sum);
}

TEST_F(VpdBlockTest, ChecksumCountedFromTheReadOnlyTagIsAccepted) {
  // ID "AB" (offsets 0-4), VPD-R tag at 5, PN at 8, RV at 14, checksum byte at 17.
  std::vector<std::uint8_t> b = Block("AB", {{"PN", "XYZ"}, {"RV", std::string(110, '\0')}});
  for (const std::size_t from : {std::size_t{0}, std::size_t{5}}) {
    SetChecksum(b, 17, from);
    vpd_info out;
    vpd_parse(&out, b, 1);
    EXPECT_STREQ(out.pn, "XYZ") << from;
  }
  EXPECT_EQ(Traced(), "");
  SetChecksum(b, 17, 0);
  b[17] ^= 1;
  vpd_info out;
  vpd_parse(&out, b, 1);
  EXPECT_THAT(Traced(), HasSubstr("** Error: Invalid checksum in RV field\n"));
  EXPECT_STREQ(out.product_name, "AB");
  EXPECT_STREQ(out.pn, "BW57-REF-10");
  EXPECT_STREQ(out.ec, "220197-2");
  EXPECT_STREQ(out.sn, "0123456789");
  EXPECT_STREQ(out.mn, "1d7a");
}

TEST_F(VpdBlockTest, ParseCases) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    std::uint8_t report;
    const char* productName;
    const char* pn;
    const char* ec;
    const char* v0;
    std::size_t ybLength;
    const char* traced;  // "" for no trace
  };
  std::vector<std::uint8_t> noHeader = Block("AB", {{"PN", "X"}});
  noHeader[0] = 0x80;
  std::vector<std::uint8_t> longId = Block(std::string(49, 'N'), {{"PN", "X"}});
  // Records that end exactly at offset 128 without an RV record.
  std::vector<std::uint8_t> toTheEnd = Block("X", {{"PN", "P1"}, {"YB", std::string(128 - 4 - 3 - 5 - 3, 'y')}});
  std::vector<std::uint8_t> unknown = Block("AB", {{"YB", "yb"}, {"PN", "P"}, {"ZZ", "z"}});
  std::vector<std::uint8_t> truncated = Block("AB", {{"PN", std::string(20, 'p')}, {"EC", "E1"}, {"RV", std::string(80, '\0')}});
  SetChecksum(truncated, 8 + 23 + 5 + 3, 0);
  std::vector<std::uint8_t> anyOrder = Block("AB", {{"V0", "v"}, {"EC", "E"}, {"PN", "P"}, {"RV", std::string(90, '\0')}});
  SetChecksum(anyOrder, 8 + 4 + 4 + 4 + 3, 0);
  std::vector<std::uint8_t> repeated = Block("AB", {{"PN", "LONGER"}, {"PN", "S"}, {"RV", std::string(90, '\0')}});
  SetChecksum(repeated, 8 + 9 + 4 + 3, 0);
  std::vector<std::uint8_t> noReadOnly = Block("AB", {{"PN", "X"}});
  noReadOnly[5] = 0x91;
  std::vector<std::uint8_t> longReadOnly = Block("AB", {{"PN", "X"}}, 121);

  const Case cases[] = {
      {"no ID tag, reported", noHeader, 1, "", "", "", "", 0, "** Error: No valid VPD header found\n"},
      {"no ID tag, not reported", noHeader, 0, "", "", "", "", 0, ""},
      {"ID of 49 bytes", longId, 1, "", "", "", "", 0, "** Error: No valid VPD header found\n"},
      {"no VPD-R tag", noReadOnly, 1, "AB", "", "", "", 0, ""},
      {"VPD-R past offset 128", longReadOnly, 1, "AB", "", "", "", 0, ""},
      {"keywords to offset 128", toTheEnd, 1, "X", "P1", "", "", 113, ""},
      {"unknown keyword", unknown, 1, "AB", "BW57-REF-10", "220197-2", "", 2, "** Error: unknow field ZZ found\n"},
      {"truncated PN", truncated, 1, "AB", "pppppppppppppppp", "E1", "", 0,
       "** Error: The max length for field PN is 16,\nbut found 20 instead. Truncated\n"},
      {"any order", anyOrder, 1, "AB", "P", "E", "v", 0, ""},
      {"repeated keyword", repeated, 1, "AB", "S", "", "", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string before = Traced();
    vpd_info out;
    vpd_parse(&out, c.block, c.report);
    EXPECT_STREQ(out.product_name, c.productName) << c.name;
    EXPECT_STREQ(out.pn, c.pn) << c.name;
    EXPECT_STREQ(out.ec, c.ec) << c.name;
    EXPECT_STREQ(out.v0, c.v0) << c.name;
    EXPECT_EQ(out.yb_length, c.ybLength) << c.name;
    const std::string traced = Traced().substr(before.size());
    if (*c.traced == '\0') {
      EXPECT_EQ(traced, "") << c.name;
    } else {
      EXPECT_THAT(traced, HasSubstr(c.traced)) << c.name;
    }
  }
}

TEST_F(VpdBlockTest, ParseReadsNothingPastTheBuffer) {
  // A PN record that claims more bytes than the buffer holds ends the parse; the sanitizer
  // sees any read past the allocation.
  std::vector<std::uint8_t> b = Block("AB", {{"EC", "E1"}});
  b.resize(20);
  b[13] = 'P';
  b[14] = 'N';
  b[15] = 16;
  const std::vector<std::uint8_t> exact(b.begin(), b.end());
  vpd_info out;
  vpd_parse(&out, exact, 1);
  EXPECT_STREQ(out.ec, "E1");
  EXPECT_STREQ(out.pn, "");
  for (std::size_t size = 0; size < 20; ++size) {
    const std::vector<std::uint8_t> cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(size));
    vpd_parse(&out, cut, 0);
  }
}

TEST_F(VpdBlockTest, DefaultFields) {
  vpd_info info = Record("name", "pn", "ec", "sn", "mn", "v0");
  Set(info.ya, "ya");
  Set(info.v1, "v1");
  vpd_set_default_fields(&info, kVpdParseErrorDefaults);
  EXPECT_STREQ(info.product_name, "name");
  EXPECT_STREQ(info.pn, "BW57-REF-10");
  EXPECT_STREQ(info.ec, "220197-2");
  EXPECT_STREQ(info.sn, "0123456789");
  EXPECT_STREQ(info.mn, "1d7a");
  EXPECT_STREQ(info.ya, "ya");
  EXPECT_STREQ(info.v0, "");
  EXPECT_STREQ(info.v1, "v1");
  vpd_set_default_fields(&info, 0xFF);
  EXPECT_STREQ(info.product_name, "Brightwave 10 Gigabit Ethernet Adapter");
  EXPECT_STREQ(info.ya, "XYZ01234567");
  EXPECT_STREQ(info.v1, "");

  // The reset's defaults build a block that parses back to them.
  vpd_info reset{};
  vpd_set_default_fields(&reset, kVpdResetDefaults);
  Buffer block;
  ASSERT_EQ(vpd_build(&reset, block), 0);
  vpd_info parsed;
  vpd_parse(&parsed, block, 1);
  EXPECT_EQ(std::memcmp(&parsed, &reset, sizeof reset), 0);
}

TEST_F(VpdBlockTest, FieldNames) {
  struct Case {
    const char* name;
    bool field;
    const char* upper;
  };
  const Case cases[] = {
      {"Product Name", true, "PRODUCT NAME"}, {"product_name", true, "PRODUCT_NAME"}, {"pn", true, "PN"},
      {"EC", true, "EC"}, {"mn", true, "MN"}, {"SN", true, "SN"}, {"ya", true, "YA"}, {"fn", true, "FN"},
      {"cc", true, "CC"}, {"fc", true, "FC"}, {"yb", true, "YB"}, {"v7", true, "V7"}, {"Vendor", true, "VENDOR"},
      {"ZZ", false, "ZZ"}, {"RV", false, "RV"}, {"", false, ""}, {"P N", false, "P N"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(vpd_check_field_name(name.data()) == 0, c.field) << c.name;
    EXPECT_EQ(name, c.upper);
  }
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
