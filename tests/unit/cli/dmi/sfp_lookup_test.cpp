// Finding rows by name and offset, reading fields as text and numbers, the code-table lookups
// and the text helpers of the decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/modes/dmi/sfp_decoder.h"
#include "cli/modes/dmi/sfp_tables.h"
#include "report_capture.h"

namespace skelder::cli::sfp {
namespace {

using skelder::testing::transceivers::ModuleBuilder;
using skelder::testing::transceivers::ModuleImage;
using testing::Buffer;
using testing::ReportOf;

const ModuleImage kSfp = ModuleBuilder().Byte(0, 0x03).Build();
const ModuleImage kQsfp = ModuleBuilder().Byte(0, 0x11).Build();

TEST(SfpLookup, FindByName) {
  const struct {
    const char* what;
    const ModuleImage& image;
    std::int16_t length;
    const char* name;
    std::uint16_t offset;  // of the row found; 0xFFFF the end row
  } cases[] = {
      {"lower case", kSfp, 512, "ethernet speed", 3},
      {"part of a name", kSfp, 512, "Ethernet", kSfpEndOffset},
      {"with its colon", kSfp, 512, "Diag Monitoring Type:", 92},
      {"without its colon", kSfp, 512, "Diag Monitoring Type", kSfpEndOffset},
      {"twice: the first", kSfp, 512, "Reserved MSB", 362},
      {"twice: the first", kSfp, 512, "Vendor Specific", 96},
      {"QSFP twice: the first", kQsfp, 512, "BR, Nominal", 140},
      {"QSFP family table", kQsfp, 512, "Ethernet Speed", 131},
      {"at the length", kSfp, 256, "Temp High Alarm", kSfpEndOffset},
      {"below the length", kSfp, 257, "Temp High Alarm", 256},
      {"an empty name", kSfp, 512, "", kSfpEndOffset},
      {"a heading", kSfp, 512, "\nAddress A0", kSfpEndOffset},
      {"a heading, length -1", kSfp, -1, "\nAddress A0", kSfpHeadingOffset},
  };
  for (const auto& c : cases) {
    const SFP_INDEX_FIELD* row = FindSFPIndexField(Buffer(c.image), c.length, c.name);
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_EQ(row->Offset, c.offset) << c.what;
  }
}

TEST(SfpLookup, FieldTextByOffset) {
  ModuleBuilder b;
  b.Byte(0, 0x03).Bytes(256, {0x50, 0x00}).Bytes(312, {0x3F, 0x80, 0x00, 0x0A}).Text(20, 16, "TARNWELL");
  b.Byte(9, 0x05);
  const ModuleImage image = b.Build();
  const struct {
    const char* what;
    std::uint16_t length;
    std::uint16_t kind;
    std::int16_t offset;
    const char* expected;
  } cases[] = {
      {"two bytes", 512, SFP_FIELD_U16, 256, "5000"},
      {"four bytes", 512, SFP_FIELD_U32, 312, "3f80000a"},
      {"two of four bytes", 512, SFP_FIELD_U16, 312, "3f80"},
      {"text", 512, SFP_FIELD_ASCII, 20, "TARNWELL        "},
      {"bits", 512, SFP_FIELD_BITS, 9, "Single Mode (SM) Multi-mode 50m (M5) "},
      {"no row starts there", 512, SFP_FIELD_U16, 257, "untouched"},
      {"row at the length", 256, SFP_FIELD_U16, 256, "untouched"},
      {"another kind", 512, SFP_FIELD_CODE, 0, "untouched"},
      {"negative offset", 512, SFP_FIELD_U16, -2, "untouched"},
  };
  for (const auto& c : cases) {
    char dst[kSfpTextSize] = "untouched";
    const SFP_DATA_CODE* table = c.kind == SFP_FIELD_BITS ? FcTransmissionMediaTable : nullptr;
    EXPECT_EQ(GetSFPFieldText(Buffer(image), c.length, table, c.kind, c.offset, dst), dst) << c.what;
    EXPECT_STREQ(dst, c.expected) << c.what;
  }
}

TEST(SfpLookup, FieldHexValue) {
  const ModuleImage image = ModuleBuilder().Byte(0, 0x03).Bytes(37, {0x00, 0x90, 0x65}).Bytes(60, {0x03, 0x52}).Build();
  const auto field = [&](const char* name) { return FindSFPIndexField(Buffer(image), 512, name); };
  EXPECT_EQ(GetSFPFieldHexValue(field("Wavelength"), Buffer(image), 0), 0x52);
  EXPECT_EQ(GetSFPFieldHexValue(field("Vendor OUI"), Buffer(image), 0), 0x65);
  EXPECT_EQ(GetSFPFieldHexValue(field("Identifier"), Buffer(image), 0), 0x03);
  EXPECT_EQ(GetSFPFieldHexValue(field("No such field"), Buffer(image), 0), 0);
  EXPECT_EQ(GetSFPFieldHexValue(nullptr, Buffer(image), 0), 0);
  std::string text = ReportOf([&] { EXPECT_EQ(GetSFPFieldHexValue(field("Vendor OUI"), Buffer(image), 1), 0); });
  EXPECT_EQ(text, "0x00 0x90 0x65 ");
}

TEST(SfpLookup, BitAndValueLookups) {
  ModuleBuilder b;
  b.Byte(0, 0x03).Byte(3, 0x30).Byte(7, 0x50).Byte(36, 0x14);
  const ModuleImage image = b.Build();
  const auto row = [&](const char* name) { return FindSFPIndexField(Buffer(image), 512, name); };
  const struct {
    const char* what;
    const SFP_INDEX_FIELD* row;
    const SFP_DATA_CODE* table;
    bool byBits;
    std::uint32_t append;
    const char* expected;
  } cases[] = {
      {"bits appended in table order", row("FC Link Length"), FcLinkLengthTable, true, 1,
       "Long Distance (L) Short Distance (S) "},
      {"bits replaced: the last wins", row("FC Link Length"), FcLinkLengthTable, true, 0, "Short Distance (S) "},
      {"type bits: the last set wins", row("Ethernet Speed"), SfpTypeTable, true, 0, "10G Base-LR "},
      {"value lookup of a mask", row("Ethernet Speed"), SfpSpeedTable, false, 0, ""},
      {"commas lost", row("Ext Ethernet Speed"), ExtComplianceTable, false, 0,
       "G959.1 profile P1S1-2D2 (10709 MBd 40km 1550nm SM "},
      {"value lookup names the byte", row("Identifier"), IdentifierTable, false, 0, "SFP/SFP+/SFP28 "},
      {"byte 0 with a row for 0", row("Encoding"), SfpEncodingTable, false, 0, ""},
      {"a heading row", &SfpIndexTable[0], IdentifierTable, false, 0, ""},
      {"the end row", row("No such field"), IdentifierTable, true, 1, ""},
      {"without table", row("FC Link Length"), nullptr, true, 1, ""},
  };
  for (const auto& c : cases) {
    char dst[kSfpTextSize] = "stale";
    char* got = c.byBits ? GetBitDataCodeTable(c.row, Buffer(image), c.table, dst, c.append)
                         : GetValueDataCodeTable(c.row, Buffer(image), c.table, dst, c.append);
    EXPECT_EQ(got, dst) << c.what;
    EXPECT_STREQ(dst, c.expected) << c.what;
  }
  char dst[kSfpTextSize];
  EXPECT_EQ(GetBitDataCodeTable(nullptr, Buffer(image), FcLinkLengthTable, dst, 1), nullptr);
  EXPECT_EQ(GetValueDataCodeTable(row("Identifier"), Buffer(image), IdentifierTable, nullptr, 1), nullptr);
}

TEST(SfpLookup, ByteTableCode) {
  const struct {
    std::uint8_t identifier;
    const char* expected;
  } cases[] = {{0x03, "SFP/SFP+/SFP28"},
               {0x00, "Unknown or unspecified"},
               {0x19, "Reserved or Vendor specific"},
               {0x80, "Reserved or Vendor specific"}};
  for (const auto& c : cases) {
    const ModuleImage image = ModuleBuilder().Byte(0, c.identifier).Build();
    char dst[kSfpTextSize];
    EXPECT_STREQ(GetByteTableDataCode(&SfpIndexTable[2], Buffer(image), IdentifierTable, dst), c.expected);
    EXPECT_STREQ(GetByteTableDataCodeCopy(&SfpIndexTable[2], Buffer(image), IdentifierTable).get(), c.expected);
  }
  const ModuleImage long_text = ModuleBuilder().Byte(0, 0x18).Build();
  EXPECT_STREQ(GetByteTableDataCodeCopy(&SfpIndexTable[2], Buffer(long_text), IdentifierTable).get(),
               "QSFP-DD Duoble Density 8X Plugg");
  char dst[kSfpTextSize];
  EXPECT_EQ(GetByteTableDataCode(nullptr, Buffer(kSfp), IdentifierTable, dst), nullptr);
  EXPECT_EQ(GetByteTableDataCode(&SfpIndexTable[2], Buffer(kSfp), nullptr, dst), nullptr);
  EXPECT_EQ(GetByteTableDataCodeCopy(&SfpIndexTable[2], Buffer(kSfp), nullptr), nullptr);
}

TEST(SfpLookup, FieldAsciiAndByteHex) {
  const ModuleImage image = ModuleBuilder().Byte(0, 0x03).Bytes(37, {0x00, 0x0E, 0xA1}).Build();
  const SFP_INDEX_FIELD* oui = FindSFPIndexField(Buffer(image), 512, "Vendor OUI");
  const struct {
    std::int16_t index;
    int n;
    const char* expected;
  } cases[] = {{0, 8, "00"}, {1, 8, "0e"}, {2, 8, "a1"}, {2, 2, "a"}, {600, 8, "stale"}, {-1, 8, "stale"}};
  for (const auto& c : cases) {
    char dst[8] = "stale";
    GetSFPFieldByteHex(oui, Buffer(image), 99, c.index, dst, c.n);
    EXPECT_STREQ(dst, c.expected) << c.index;
  }
  char dst[kSfpTextSize] = "stale";
  EXPECT_EQ(GetSFPFieldByteHex(nullptr, Buffer(image), 0, 0, dst, 8), dst);
  EXPECT_STREQ(dst, "stale");
  EXPECT_EQ(GetSFPFieldAscii(nullptr, Buffer(image), dst), nullptr);
  EXPECT_EQ(GetSFPFieldAscii(oui, Buffer(image), nullptr), nullptr);
}

TEST(SfpTextOps, CompareIgnoringCase) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"Vendor PN", "vendor pn", 0}, {"Vendor PN", "Vendor SN", -1}, {"", "x", -2},
               {"x", "", -3},                 {"", "", -2},                   {"Vendor", "Vendor PN", -4}};
  for (const auto& c : cases) EXPECT_EQ(CompareStringNoCase(c.a, c.b), c.expected) << c.a << "|" << c.b;
  EXPECT_EQ(CompareStringNoCase(nullptr, "x"), -1);
  EXPECT_EQ(CompareStringNoCase("x", nullptr), -1);
}

TEST(SfpTextOps, StripAndHexNumbers) {
  const struct {
    const char* text;
    char ch;
    const char* trimmed;
    const char* removed;
    const char* stripped;
  } cases[] = {{"a, b, ", ',', "a, b, ", "a b ", "a b "},
               {"a,b,,", ',', "a,b", "ab", "ab"},
               {",,,", ',', "", "", ""},
               {"abc", '\0', "abc", "abc", "abc"}};
  for (const auto& c : cases) {
    char t[32], r[32], s[32];
    std::strcpy(t, c.text);
    std::strcpy(r, c.text);
    std::strcpy(s, c.text);
    TrimTrailingChar(t, c.ch);
    RemoveChar(r, c.ch);
    StripChar(s, c.ch);
    EXPECT_STREQ(t, c.trimmed) << c.text;
    EXPECT_STREQ(r, c.removed) << c.text;
    EXPECT_STREQ(s, c.stripped) << c.text;
  }
  StripChar(nullptr, ',');  // nothing happens
  const struct {
    const char* text;
    int value;
  } numbers[] = {{"  1f", 0x1F}, {"-A", -10}, {"+ff zz", 0xFF}, {"x1", 0}, {"", 0}, {"Cafe", 0xCAFE}};
  for (const auto& c : numbers) EXPECT_EQ(HexStrToInt(c.text), c.value) << c.text;
  EXPECT_EQ(HexStrToInt(nullptr), 0);
}

}  // namespace
}  // namespace skelder::cli::sfp
