#pragma once
// The field layouts of transceiver memory: the SFP pages A0h and A2h (A2h at 256 of the module
// buffer) and the QSFP lower and upper page 00h. A row names a field by its offset in the
// module buffer, its label, its tag, the texts of its values and its kind.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::uint16_t kSfpHeadingRow = 0xFFFE;

enum class SfpFieldKind : std::uint16_t {
  kBitList = 92,    // each set bit of the value-text table named
  kHeading = 93,    // a heading, no bytes
  kSkipped = 94,    // bytes passed over
  kFlagBits = 95,   // flag bits, each named
  kByteCode = 96,   // one byte, its value named
  kFourBytes = 97,  // a four-byte value
  kTwoBytes = 98,   // a two-byte value
  kHexBytes = 99,   // bytes shown in hexadecimal
  kAscii = 100,     // ASCII text
};

struct SfpValueText {
  std::uint16_t value;  // the value, or the bit mask
  const char* text;
  const char* tag;
};

struct SfpFieldRow {
  std::uint16_t offset;  // in the module buffer; kSfpHeadingRow for a heading
  const char* label;
  const char* tag;
  std::span<const SfpValueText> values;
  std::uint16_t length;  // bytes
  SfpFieldKind kind;
};

std::span<const SfpFieldRow> SfpFieldTable();   // SFF-8472 pages A0h, A2h
std::span<const SfpFieldRow> QsfpFieldTable();  // SFF-8636 lower and upper page 00h

// The first field row whose label equals `label` (ignoring case) and whose offset lies below
// `limit`; headings are passed over. Null when none.
const SfpFieldRow* FindSfpFieldByLabel(std::span<const SfpFieldRow> table, std::size_t limit, const char* label);
// The first field row at `offset`, when it lies below `limit`; null otherwise.
const SfpFieldRow* FindSfpFieldByOffset(std::span<const SfpFieldRow> table, std::size_t limit, std::uint16_t offset);

// The ASCII text of the field at `offset` of the module buffer (`size` bytes) into `out` (at
// least 256 bytes): the row's bytes, terminated; "0" when they hold no letter or digit. False
// (out unchanged) when there is no ASCII row at `offset` or its bytes lie outside the buffer.
bool SfpAsciiField(std::span<const SfpFieldRow> table, const std::uint8_t* buffer, std::size_t size,
                   std::uint16_t offset, char* out, std::size_t out_size);
