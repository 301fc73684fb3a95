#pragma once
// The transceiver memory decoder: turns the memory image of one pluggable module (an SFP, or a
// module of the QSFP family) into readable text. An index table lists the module's fields (where
// each lies, how long it is, how it is shown, which code table names its values); the engine walks
// it. Code tables map byte values or bit masks to texts.
//
// Every operation reads the 512-byte decode buffer: page A0h in bytes 0-255 (for the QSFP family
// lower page 00h in 0-127, upper page 00h in 128-255), the SFP diagnostics page A2h in 256-511.
// Byte 0 is the module's identifier. Nothing here does I/O: printing operations append to the one
// report text `g_sfp_display_text` (see sfp_display_text.h), and only while a report is installed.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace skelder::cli::sfp {

inline constexpr std::uint16_t kSfpDecodeBufferSize = 512;
// Working texts of the decoder: a formatted piece, a looked-up text, a field copy.
inline constexpr std::size_t kSfpTextSize = 256;

// One row of a code table. A table ends with the row whose Value is kSfpCodeEnd; that row's text
// is answered only by GetByteTableDataCode.
struct SFP_DATA_CODE {
  std::uint16_t Value;  // a byte value (value tables) or a bit mask (bit and flag tables)
  const char* Text;
};
inline constexpr std::uint16_t kSfpCodeEnd = 0xFFFF;

// How a row of an index table is shown.
enum SfpFieldType : std::uint16_t {
  SFP_FIELD_BITS = 92,     // one byte: the texts of its set bits
  SFP_FIELD_HEADING = 93,  // a heading line
  SFP_FIELD_SKIP = 94,     // reserved bytes, not shown
  SFP_FIELD_FLAGS = 95,    // one byte: every flag of its table with 0 or 1
  SFP_FIELD_CODE = 96,     // one byte: the text of its exact value
  SFP_FIELD_U32 = 97,      // four bytes in hexadecimal
  SFP_FIELD_U16 = 98,      // two bytes in hexadecimal
  SFP_FIELD_HEX = 99,      // Size bytes dumped in hexadecimal
  SFP_FIELD_ASCII = 100,   // Size bytes of text
};

// One row of an index table.
struct SFP_INDEX_FIELD {
  std::uint16_t Offset;  // first byte in the decode buffer; kSfpHeadingOffset, kSfpEndOffset
  const char* Name;      // the label; may be empty
  const SFP_DATA_CODE* DataTable;  // or null
  std::uint16_t Size;    // bytes (0 for headings)
  std::uint16_t FieldType;
};
inline constexpr std::uint16_t kSfpHeadingOffset = 0xFFFE;
inline constexpr std::uint16_t kSfpEndOffset = 0xFFFF;  // ends the table, never shown

// Identifiers 0x0C, 0x0D, 0x11 and 0x12 mark the QSFP family; every other one is an SFP.
bool IsQsfpFamily(const std::uint8_t* buffer);
// QsfpIndexTable for the QSFP family, SfpIndexTable otherwise.
const SFP_INDEX_FIELD* IndexTableOf(const std::uint8_t* buffer);

// --- Report ---

// Appends the field listing of the module: every row of its index table. The length is not
// consulted.
void DisplaySFPIndexTable(const std::uint8_t* buffer, std::uint16_t length);
// Appends one row as the listing shows it (a FieldType outside 92-100: "Incorrect Data Type").
void DisplaySFPIndexRow(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer);
// Appends the media information block: vendor, type, part number, speed, revision and serial
// number, and with showMakerLine a line when the module carries the maker's signature.
void DisplayMediaInfo(const std::uint8_t* buffer, std::uint16_t length, std::uint8_t showMakerLine);

// --- Field lookups ---

// The first row of the buffer's index table whose Offset lies below `length` and whose Name
// equals `name` ignoring case; the end row when there is none. Never null.
const SFP_INDEX_FIELD* FindSFPIndexField(const std::uint8_t* buffer, std::int16_t length, const char* name);
// dst (at least kSfpTextSize bytes) holding the field that starts at `offset`, in the form of
// `kind` (98 four hex digits, 97 eight, 100 its text, 92 the bit list from `table`); untouched
// when no row below `length` starts there or for another kind. Answers dst.
char* GetSFPFieldText(const std::uint8_t* buffer, std::uint16_t length, const SFP_DATA_CODE* table,
                      std::uint16_t kind, std::int16_t offset, char* dst);
// print 0: the value of the last byte of the row's field (0 for the end row or a null row).
// print 1: appends the field's bytes as a hex dump and answers 0.
int GetSFPFieldHexValue(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, std::uint8_t print);
// dst (at least kSfpTextSize bytes) holding the texts of the table rows that share a bit with
// (bit lookup) or equal (value lookup) the field's first byte, each followed by one space, commas
// removed; empty for a byte of 0, a heading or end row, or no match. With `append` every matching
// row adds its text; otherwise the last one wins. Null for a null row or dst.
char* GetBitDataCodeTable(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer,
                          const SFP_DATA_CODE* table, char* dst, std::uint32_t append);
char* GetValueDataCodeTable(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer,
                            const SFP_DATA_CODE* table, char* dst, std::uint32_t append);
// dst (at least Size + 1 bytes) holding the row's bytes as text, cut at a zero byte; "0" when it
// holds no letter or digit. Null for a null row, buffer or dst.
char* GetSFPFieldAscii(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, char* dst);
// dst holding byte Offset + index as two lower-case hex digits, formatted within n bytes; the
// width is not consulted. Untouched for a null row, buffer or dst.
char* GetSFPFieldByteHex(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, int width,
                         std::int16_t index, char* dst, int n);
// dst (at least kSfpTextSize bytes) holding the text of the first table row whose Value equals
// the field's first byte taken as a signed 8-bit number, or the end row's text. Null for a null
// row or table.
char* GetByteTableDataCode(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer,
                           const SFP_DATA_CODE* table, char* dst);
// The same text in a new zeroed block of 32 bytes (cut to 31 characters); null for a null
// argument or when the block cannot be allocated.
std::unique_ptr<char[]> GetByteTableDataCodeCopy(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer,
                                                 const SFP_DATA_CODE* table);

// --- Texts ---

// 0 when equal ignoring case; -1 when either is null or a character differs, -2 when a is empty,
// -3 when b is empty, -4 when the lengths differ.
int CompareStringNoCase(const char* a, const char* b);
// Cut a trailing run of ch; delete every ch; both, in that order. Nothing for a null text or ch 0.
void TrimTrailingChar(char* text, char ch);
void RemoveChar(char* text, char ch);
void StripChar(char* text, char ch);
// White space, an optional sign, then hexadecimal digits up to the first other character.
int HexStrToInt(const char* text);
// The value of a text of hexadecimal digits read from its right end, white space anywhere
// skipped; 0 for a null or empty text or one holding any other character. 32 bits: digits beyond
// the eighth from the right add nothing.
std::uint32_t HexTextToValue(const char* text);

}  // namespace skelder::cli::sfp
