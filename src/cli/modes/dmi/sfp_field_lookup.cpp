// Finding rows of the index tables by name or offset and reading their fields as text, numbers,
// or the texts of a code table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "cli/modes/dmi/sfp_display_text.h"
#include "cli/modes/dmi/sfp_tables.h"
#include "platform/transceiver_values.h"
#include "runtime/trace.h"

namespace skelder::cli::sfp {

namespace {

bool IsField(const SFP_INDEX_FIELD* row) {
  return row->Offset != kSfpHeadingOffset && row->Offset != kSfpEndOffset;
}

bool IsAlphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The rows matching the field's first byte, each "%s, " in dst, the last winning unless
// `append`; then the commas removed. Bit rows match on a shared bit, value rows on equality.
char* LookUpCodeTable(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, const SFP_DATA_CODE* table,
                      char* dst, std::uint32_t append, bool byBits) {
  if (row == nullptr || dst == nullptr) return nullptr;
  dst[0] = '\0';
  if (!IsField(row) || buffer == nullptr) return dst;
  const std::uint8_t byte = buffer[row->Offset];
  TraceLevel(kTraceDetail, "GetBitDataCodeTable: Buf[IndxTbl->Offset]=0x%x", byte);
  if (byte == 0 || table == nullptr) return dst;
  bool first = true;
  for (const SFP_DATA_CODE* code = table; code->Value != kSfpCodeEnd; ++code) {
    TraceLevel(kTraceDetail, "GetBitDataCodeTable: DataTable=%s", code->Text);
    TraceLevel(kTraceDetail, "GetBitDataCodeTable: DataTable->Value=0x%x", code->Value);
    const bool matches = byBits ? (byte & code->Value) != 0 : byte == code->Value;
    if (!matches) continue;
    char item[kSfpTextSize];
    std::snprintf(item, sizeof item, "%s, ", code->Text);
    if (append != 0 && !first) {
      std::strncat(dst, item, kSfpTextSize - 1 - std::strlen(dst));
    } else {
      std::snprintf(dst, kSfpTextSize, "%s", item);
    }
    first = false;
  }
  StripChar(dst, ',');
  return dst;
}

// The text of the first code row equal to `value`, or the end row's text.
const char* CodeText(const SFP_DATA_CODE* table, int value) {
  const SFP_DATA_CODE* code = table;
  while (code->Value != kSfpCodeEnd && code->Value != value) ++code;
  return code->Text;
}

}  // namespace

bool IsQsfpFamily(const std::uint8_t* buffer) { return product::IsQsfpFamilyIdentifier(buffer[0]); }

const SFP_INDEX_FIELD* IndexTableOf(const std::uint8_t* buffer) {
  return IsQsfpFamily(buffer) ? QsfpIndexTable : SfpIndexTable;
}

const SFP_INDEX_FIELD* FindSFPIndexField(const std::uint8_t* buffer, std::int16_t length, const char* name) {
  const SFP_INDEX_FIELD* row = IndexTableOf(buffer);
  const auto limit = static_cast<std::uint16_t>(length);
  for (; row->Offset != kSfpEndOffset; ++row) {
    if (row->Offset < limit && CompareStringNoCase(row->Name, name) == 0) return row;
  }
  return row;
}

char* GetSFPFieldText(const std::uint8_t* buffer, std::uint16_t length, const SFP_DATA_CODE* table,
                      std::uint16_t kind, std::int16_t offset, char* dst) {
  const SFP_INDEX_FIELD* row = IndexTableOf(buffer);
  const auto wanted = static_cast<std::uint16_t>(offset);
  while (row->Offset != kSfpEndOffset && !(IsField(row) && row->Offset < length && row->Offset == wanted)) ++row;
  if (row->Offset == kSfpEndOffset || dst == nullptr) return dst;
  char text[kSfpTextSize] = {};
  switch (kind) {
    case SFP_FIELD_U16:
      std::snprintf(text, sizeof text, "%02x%02x", buffer[row->Offset], buffer[row->Offset + 1]);
      break;
    case SFP_FIELD_U32:
      std::snprintf(text, sizeof text, "%02x%02x%02x%02x", buffer[row->Offset], buffer[row->Offset + 1],
                    buffer[row->Offset + 2], buffer[row->Offset + 3]);
      break;
    case SFP_FIELD_ASCII:
      GetSFPFieldAscii(row, buffer, text);
      break;
    case SFP_FIELD_BITS:
      GetBitDataCodeTable(row, buffer, table, text, 1);
      break;
    default:
      return dst;
  }
  std::memcpy(dst, text, sizeof text);
  return dst;
}

int GetSFPFieldHexValue(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, std::uint8_t print) {
  if (row == nullptr || buffer == nullptr || !IsField(row) || row->Size == 0) return 0;
  if (print == 0) return buffer[row->Offset + row->Size - 1];
  for (std::uint16_t i = 0; i < row->Size; ++i) {
    AppendDisplayTextF("0x%02x ", buffer[row->Offset + i]);
    if ((i + 1) % 8 == 0 && i + 1 < row->Size) AppendDisplayTextF("\n%23s", "");
  }
  return 0;
}

char* GetBitDataCodeTable(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, const SFP_DATA_CODE* table,
                          char* dst, std::uint32_t append) {
  return LookUpCodeTable(row, buffer, table, dst, append, true);
}

char* GetValueDataCodeTable(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, const SFP_DATA_CODE* table,
                            char* dst, std::uint32_t append) {
  return LookUpCodeTable(row, buffer, table, dst, append, false);
}

char* GetSFPFieldAscii(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, char* dst) {
  if (row == nullptr || buffer == nullptr || dst == nullptr) return nullptr;
  if (!IsField(row)) {
    dst[0] = '\0';
    return dst;
  }
  bool readable = false;
  std::uint16_t i = 0;
  for (; i < row->Size && buffer[row->Offset + i] != 0; ++i) {
    dst[i] = static_cast<char>(buffer[row->Offset + i]);
    readable = readable || IsAlphanumeric(buffer[row->Offset + i]);
  }
  dst[i] = '\0';
  if (!readable) std::strcpy(dst, "0");
  return dst;
}

char* GetSFPFieldByteHex(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, int /*width*/,
                         std::int16_t index, char* dst, int n) {
  if (row == nullptr || buffer == nullptr || dst == nullptr || n <= 0 || !IsField(row)) return dst;
  const unsigned at = row->Offset + static_cast<unsigned>(index);
  if (index < 0 || at >= kSfpDecodeBufferSize) return dst;
  std::snprintf(dst, static_cast<std::size_t>(n), "%02x", buffer[at]);
  return dst;
}

char* GetByteTableDataCode(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer, const SFP_DATA_CODE* table,
                           char* dst) {
  if (row == nullptr || table == nullptr || dst == nullptr) return nullptr;
  // A heading or end row has no byte: it matches nothing.
  const int value = IsField(row) && buffer != nullptr ? static_cast<std::int8_t>(buffer[row->Offset]) : -1;
  std::snprintf(dst, kSfpTextSize, "%s", CodeText(table, value));
  return dst;
}

std::unique_ptr<char[]> GetByteTableDataCodeCopy(const SFP_INDEX_FIELD* row, const std::uint8_t* buffer,
                                                 const SFP_DATA_CODE* table) {
  char text[kSfpTextSize];
  if (GetByteTableDataCode(row, buffer, table, text) == nullptr) return nullptr;
  constexpr std::size_t kCopySize = 32;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[kCopySize]());
  if (copy) std::memcpy(copy.get(), text, std::min(std::strlen(text), kCopySize - 1));
  return copy;
}

}  // namespace skelder::cli::sfp
