// The media information block: vendor, type, part number, speed, revision and serial number of
// the module, and a line when the module carries the maker's signature.
#include <cstring>
#include <strings.h>

#include "cli/modes/dmi/sfp_display_text.h"
#include "cli/modes/dmi/sfp_tables.h"
#include "platform/product_data.h"

namespace skelder::cli::sfp {

namespace {

// Where a family keeps its serial identification data.
struct IdentificationPlaces {
  std::int16_t vendorName, partNumber, revision, serialNumber;
  std::uint16_t base;  // the start of the identification data; the vendor area is at base + 96
};
constexpr IdentificationPlaces kSfpPlaces = {20, 40, 56, 68, 0};
constexpr IdentificationPlaces kQsfpPlaces = {148, 168, 184, 196, 128};

struct Text {
  char chars[kSfpTextSize] = {};
};

void AppendSeparator() {
  AppendDisplayTextF("\n%s\n", "--------------------------------------------------------------------------------");
}

// The bit (byBits) or value lookup, in replace mode, of the named row in `table`.
void LookUp(const std::uint8_t* buffer, std::uint16_t length, const char* name, const SFP_DATA_CODE* table,
            bool byBits, Text& out) {
  const SFP_INDEX_FIELD* row = FindSFPIndexField(buffer, static_cast<std::int16_t>(length), name);
  if (byBits) {
    GetBitDataCodeTable(row, buffer, table, out.chars, 0);
  } else {
    GetValueDataCodeTable(row, buffer, table, out.chars, 0);
  }
}

void Line(Text& out, const char* text) { std::snprintf(out.chars, sizeof out.chars, "%s\n", text); }

void NumericSpeed(Text& out, unsigned megabits, unsigned lanes) {
  std::snprintf(out.chars, sizeof out.chars, "%u Gbits/Sec\n", (megabits >> 10) * lanes);
}

// QSFP family (no type): the nominal rate per lane (byte 222 in 250 Mbit/s, else byte 140 in 100 Mbit/s)
// times four lanes; without a rate, the compliance bits of byte 131 or the extended code.
void QsfpSpeed(const std::uint8_t* buffer, std::uint16_t length, Text& speed) {
  unsigned megabits = buffer[222] * 250u;
  if (megabits == 0) megabits = buffer[140] * 100u;
  if (megabits != 0) {
    NumericSpeed(speed, megabits, 4);
    return;
  }
  Text t;
  LookUp(buffer, length, "Ethernet Speed", QsfpSpeedTable, true, t);
  if (t.chars[0] == '\0' || strncasecmp(t.chars, "Extended", 8) == 0) {
    LookUp(buffer, length, "Ext Ethernet Speed", ExtSpeedTable, false, t);
  }
  Line(speed, t.chars);
}

// SFP: the compliance bits of byte 3, else the extended code, else the nominal rate (byte 12 in
// 100 Mbit/s, or byte 66 in 250 Mbit/s when byte 12 is 0xFF).
void SfpSpeedAndType(const std::uint8_t* buffer, std::uint16_t length, Text& speed, Text& type) {
  Text t;
  LookUp(buffer, length, "Ethernet Speed", SfpSpeedTable, true, t);
  if (t.chars[0] == '\0') LookUp(buffer, length, "Ext Ethernet Speed", ExtSpeedTable, false, t);
  if (t.chars[0] == '\0') {
    NumericSpeed(speed, buffer[12] == 0xFF ? buffer[66] * 250u : buffer[12] * 100u, 1);
  } else {
    Line(speed, t.chars);
  }
  LookUp(buffer, length, "Ethernet Speed", SfpTypeTable, true, t);
  if (t.chars[0] == '\0') LookUp(buffer, length, "Ext Ethernet Speed", ExtComplianceTable, false, t);
  Line(type, t.chars);
}

}  // namespace

void DisplayMediaInfo(const std::uint8_t* buffer, std::uint16_t length, std::uint8_t showMakerLine) {
  if (buffer == nullptr) return;
  AppendSeparator();
  AppendDisplayText("Media Information");
  AppendSeparator();

  const bool qsfp = IsQsfpFamily(buffer);
  const IdentificationPlaces& at = qsfp ? kQsfpPlaces : kSfpPlaces;
  Text vendor, partNumber, revision, serial;
  GetSFPFieldText(buffer, length, nullptr, SFP_FIELD_ASCII, at.vendorName, vendor.chars);
  GetSFPFieldText(buffer, length, nullptr, SFP_FIELD_ASCII, at.partNumber, partNumber.chars);
  GetSFPFieldText(buffer, length, nullptr, SFP_FIELD_ASCII, at.revision, revision.chars);
  GetSFPFieldText(buffer, length, nullptr, SFP_FIELD_ASCII, at.serialNumber, serial.chars);

  Text speed, type;
  if (qsfp) {
    QsfpSpeed(buffer, length, speed);
    Line(type, "");
  } else {
    SfpSpeedAndType(buffer, length, speed, type);
  }
  Text partLine;
  Line(partLine, partNumber.chars);

  AppendDisplayTextF("%22s%s\n", "Vendor: ", vendor.chars);
  AppendDisplayTextF("%22s%s\n", "Type: ", type.chars);
  AppendDisplayTextF("%22s%s\n", "Part Number: ", partLine.chars);
  AppendDisplayTextF("%22s%s\n", "Speed: ", speed.chars);
  AppendDisplayTextF("%22s%s\n", "Revision: ", revision.chars);
  AppendDisplayTextF("%22s%s\n", "Serial Number: ", serial.chars);
  const char* signature = product::kMakerModuleSignature;
  if (showMakerLine != 0 && std::memcmp(buffer + at.base + 96, signature, std::strlen(signature)) == 0) {
    AppendDisplayTextF("%22s%s\n", "Kolvan SFP Installed: ", "Yes");
  }
  AppendSeparator();
}

}  // namespace skelder::cli::sfp
