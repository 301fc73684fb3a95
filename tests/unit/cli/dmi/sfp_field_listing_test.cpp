// The field listing: each field type as a row shows it, and walks of the two index tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/modes/dmi/sfp_decoder.h"
#include "cli/modes/dmi/sfp_tables.h"
#include "report_capture.h"

namespace skelder::cli::sfp {
namespace {

using skelder::testing::transceivers::ModuleBuilder;
using skelder::testing::transceivers::ModuleImage;
using testing::Buffer;
using testing::ReportOf;

std::string RowText(const SFP_INDEX_FIELD& row, const ModuleImage& image) {
  return ReportOf([&] { DisplaySFPIndexRow(&row, Buffer(image)); });
}

std::string Walk(const ModuleImage& image) {
  return ReportOf([&] { DisplaySFPIndexTable(Buffer(image), kSfpDecodeBufferSize); });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

struct RowCase {
  const char* what;
  SFP_INDEX_FIELD row;
  std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
  const char* expected;
};

TEST(SfpFieldListing, EachFieldTypeShowsItsBytes) {
  const RowCase cases[] = {
      {"bits, two listed", {9, "FC Transmission Media", FcTransmissionMediaTable, 1, SFP_FIELD_BITS}, {{9, 0x05}},
       "FC Transmission Media: Single Mode (SM) Multi-mode 50m (M5) \n"},
      {"bits, byte 0", {9, "FC Transmission Media", FcTransmissionMediaTable, 1, SFP_FIELD_BITS}, {},
       "FC Transmission Media: \n"},
      {"bits, none listed", {9, "FC Transmission Media", FcTransmissionMediaTable, 1, SFP_FIELD_BITS}, {{9, 0x02}},
       "FC Transmission Media: \n"},
      {"bits, a one-space text", {8, "FC Transmitter Tech", FcTransmitterTechTable, 1, SFP_FIELD_BITS}, {{8, 0x01}},
       "  FC Transmitter Tech:   \n"},
      {"bits without table", {9, "Bits", nullptr, 1, SFP_FIELD_BITS}, {{9, 0xFF}}, "                 Bits: \n"},
      {"heading", {kSfpHeadingOffset, "\nAddress A2", nullptr, 0, SFP_FIELD_HEADING}, {}, "\nAddress A2\n"},
      {"skipped", {13, "", nullptr, 1, SFP_FIELD_SKIP}, {{13, 0x55}}, ""},
      {"flags",
       {92, "Diag Monitoring Type:", SfpDiagMonitoringTable, 1, SFP_FIELD_FLAGS},
       {{92, 0x68}},
       " Diag Monitoring Type:-Address change required: 0x0\n"
       "                      -Power Measurement: 0x1\n"
       "                      -Externally Calibrated: 0x0\n"
       "                      -Internally Calibrated: 0x1\n"
       "                      -Digital diag monitoring: 0x1\n"
       "                      -Legacy diagnostic: 0x0\n"},
      {"flags without a name", {369, "", SfpAlarmFlags2Table, 1, SFP_FIELD_FLAGS}, {{369, 0x80}},
       "                      -RX Signal Power Low Alarm: 0x0\n"
       "                      -RX Signal Power High Alarm: 0x1\n"},
      {"code", {0, "Identifier", IdentifierTable, 1, SFP_FIELD_CODE}, {{0, 0x03}}, "           Identifier: SFP/SFP+/SFP28\n"},
      {"code of 0", {36, "Ext Ethernet Speed", ExtSpeedTable, 1, SFP_FIELD_CODE}, {}, "   Ext Ethernet Speed: Unspecified\n"},
      {"code without a row", {0, "Identifier", IdentifierTable, 1, SFP_FIELD_CODE}, {{0, 0x19}}, "           Identifier: \n"},
      {"code without table", {131, "Ethernet Speed", nullptr, 1, SFP_FIELD_CODE}, {{131, 0x04}}, "       Ethernet Speed: \n"},
      {"code, a bit mask by value", {3, "Ethernet Speed", SfpSpeedTable, 1, SFP_FIELD_CODE}, {{3, 0x30}},
       "       Ethernet Speed: \n"},
      {"four bytes", {312, "Rx_PWR(4)", nullptr, 4, SFP_FIELD_U32}, {{312, 0x3F}, {313, 0x80}, {315, 0x0A}},
       "            Rx_PWR(4): 0x3f80000a\n"},
      {"two bytes", {256, "Temp High Alarm", nullptr, 2, SFP_FIELD_U16}, {{256, 0x50}},
       "      Temp High Alarm: 0x5000\n"},
      {"two bytes, kind not Size", {256, "Wide", nullptr, 7, SFP_FIELD_U16}, {{256, 0x12}, {257, 0x34}, {258, 0x56}},
       "                 Wide: 0x1234\n"},
      {"hex", {37, "Vendor OUI", nullptr, 3, SFP_FIELD_HEX}, {{38, 0x90}, {39, 0x65}},
       "           Vendor OUI: 0x00 0x90 0x65 \n"},
      {"hex, eight bytes", {376, "Vendor Specific", nullptr, 8, SFP_FIELD_HEX}, {{383, 0xAB}},
       "      Vendor Specific: 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0xab \n"},
      {"hex, nine bytes", {96, "Nine", nullptr, 9, SFP_FIELD_HEX}, {{104, 0x09}},
       "                 Nine: 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 \n"
       "                       0x09 \n"},
      {"ascii", {20, "Vendor name", nullptr, 16, SFP_FIELD_ASCII},
       {{20, 'A'}, {21, 'B'}, {22, ' '}, {23, ' '}}, "          Vendor name: AB   \n"},
      {"ascii of blanks", {20, "Vendor name", nullptr, 2, SFP_FIELD_ASCII}, {{20, ' '}, {21, ' '}},
       "          Vendor name: 0 \n"},
      {"ascii starting with 0", {20, "Vendor name", nullptr, 3, SFP_FIELD_ASCII}, {{21, 'A'}},
       "          Vendor name: 0 \n"},
      {"ascii of high bytes", {20, "Vendor name", nullptr, 2, SFP_FIELD_ASCII}, {{20, 0xC3}, {21, 0xA9}},
       "          Vendor name: 0 \n"},
      {"unknown kind", {0, "Odd", nullptr, 1, 101}, {}, "Incorrect Data Type\n"},
      {"long label pushes the value", {0, "A label wider than the column", IdentifierTable, 1, SFP_FIELD_CODE},
       {{0, 0x01}}, "A label wider than the column: GBIC\n"},
  };
  for (const RowCase& c : cases) {
    ModuleBuilder b;
    for (const auto& [offset, value] : c.bytes) b.Byte(offset, value);
    EXPECT_EQ(RowText(c.row, b.Build()), c.expected) << c.what;
  }
}

TEST(SfpFieldListing, ThirtyTwoHexBytesTakeFourLines) {
  const std::string text = RowText(SfpIndexTable[38], ModuleImage{});
  ASSERT_STREQ(SfpIndexTable[38].Name, "Vendor Specific");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "      Vendor Specific: 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 ");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(lines[i], "                       0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 ");
}

TEST(SfpFieldListing, ZeroedSfpWalk) {
  const std::string text = Walk(ModuleBuilder().Byte(0, 0x03).Build());
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Optical Transceiver Digital Diagnostic Data:");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Address A0");
  EXPECT_EQ(lines[4], "           Identifier: SFP/SFP+/SFP28");
  const std::string expectedLines[] = {
      "       Ext Identifier: GBIC definition is not specified",
      "            Connector: Unknown or unspecified",
      "       Ethernet Speed: ",
      "             Encoding: Unspecified",
      "   Ext Ethernet Speed: Unspecified",
      "          Vendor name: 0 ",
      "            Date code: 0 ",
      "           Wavelength: 0x0000",
      "  SFF-8472 Compliance: Digital diag not included or undefined",
      "            Rx_PWR(0): 0x00000000",
      "             Checksum: 0x00 ",
      "  Status/Control Bits:-Data_Ready_Bar: 0x0",
      "                      -TX Disable State: 0x0",
      "                      -Temp High Alarm: 0x0",
      "                      -RX Signal Power High Warning: 0x0",
      "      Vendor Specific: 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 ",
  };
  for (const std::string& line : expectedLines) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  // The flag list after "Status/Control Bits:": 7 of its own, then 8, 2, 8 and 8.
  std::size_t flags = 0;
  for (const std::string& line : lines) flags += line.rfind("                      -", 0) == 0 ? 1 : 0;
  const std::size_t continuedElsewhere = 4 + 5 + 4;  // Options:, Diag Monitoring Type:, Enhanced Options:
  EXPECT_EQ(flags, continuedElsewhere + 6 + 8 + 2 + 8 + 8);
  EXPECT_EQ(text.find("Incorrect Data Type"), std::string::npos);
  // The A2h vendor area is the last row: one line.
  EXPECT_EQ(lines.back(), "      Vendor Specific: 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 ");
}

TEST(SfpFieldListing, QsfpWalkListsTheUpperPageOnly) {
  const std::string text = Walk(ModuleBuilder().Byte(0, 0x11).Byte(128, 0x11).Byte(5, 0x77).Byte(300, 0x77).Build());
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[1], "Optical Transceiver Digital Diagnostic Data:");
  EXPECT_EQ(lines[3], "Address A0");
  EXPECT_EQ(lines[4], "           Identifier: QSFP28");
  EXPECT_EQ(lines[5], "       Ext Identifier: Power Class 1");
  EXPECT_EQ(lines[6], "            Connector: Unknown or unspecified");
  EXPECT_EQ(lines[7], "       Ethernet Speed: ");
  EXPECT_EQ(text.find("Address A2"), std::string::npos);
  EXPECT_EQ(text.find("77"), std::string::npos);  // nothing of bytes 0-127 or 256-511
  const std::size_t last = lines.size();
  EXPECT_EQ(lines[last - 4], "      Vendor Specific: 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 ");
  EXPECT_EQ(lines[last - 1], "                       0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 ");
}

TEST(SfpFieldListing, FamilyComesFromTheIdentifier) {
  const struct {
    std::uint8_t identifier;
    const SFP_INDEX_FIELD* table;
  } cases[] = {{0x0C, QsfpIndexTable}, {0x0D, QsfpIndexTable}, {0x11, QsfpIndexTable}, {0x12, QsfpIndexTable},
               {0x03, SfpIndexTable},  {0x18, SfpIndexTable},  {0x00, SfpIndexTable},  {0x0E, SfpIndexTable}};
  for (const auto& c : cases) {
    const ModuleImage image = ModuleBuilder().Byte(0, c.identifier).Build();
    EXPECT_EQ(IndexTableOf(Buffer(image)), c.table) << int{c.identifier};
  }
  // A QSFP-DD identifier is walked as an SFP.
  EXPECT_NE(Walk(ModuleBuilder().Byte(0, 0x18).Build()).find("Identifier: QSFP-DD Duoble Density"), std::string::npos);
}

TEST(SfpFieldListing, EncodingsFollowTheirFamily) {
  const ModuleImage sfp = ModuleBuilder().Byte(0, 0x03).Byte(11, 4).Build();
  const ModuleImage qsfp = ModuleBuilder().Byte(0, 0x0D).Byte(139, 4).Build();
  EXPECT_NE(Walk(sfp).find("             Encoding: Manchester\n"), std::string::npos);
  EXPECT_NE(Walk(qsfp).find("             Encoding: SONET Scrambled\n"), std::string::npos);
  const ModuleImage obsolete = ModuleBuilder().Byte(0, 0x03).Byte(36, 0x09).Build();
  EXPECT_NE(Walk(obsolete).find("   Ext Ethernet Speed: Obsolete\n"), std::string::npos);
  const ModuleImage power = ModuleBuilder().Byte(0, 0x0D).Byte(129, 0x20).Build();
  EXPECT_NE(Walk(power).find("       Ext Identifier: \n"), std::string::npos);
}

TEST(SfpFieldListing, NothingIsWrittenWithoutAReport) {
  ASSERT_EQ(g_sfp_display_text, nullptr);
  const ModuleImage image = skelder::testing::transceivers::SfpInternallyCalibrated();
  DisplaySFPIndexTable(Buffer(image), kSfpDecodeBufferSize);
  DisplayMediaInfo(Buffer(image), kSfpDecodeBufferSize, 1);
  EXPECT_EQ(g_sfp_display_text, nullptr);
}

}  // namespace
}  // namespace skelder::cli::sfp
