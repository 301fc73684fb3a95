// The fixed VPD block: parse, build, defaults and field names.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/nvm/vpd.h"
#include "platform/vpd_default_data.h"

namespace skelder::fwtool::nvm {
namespace {

constexpr std::size_t kMaxIdLength = 48;
// The end tag's offset in the fixed block.
constexpr std::size_t kEndTagOffset = kVpdBlockSize - 1;

struct Keyword {
  char c1;
  char c2;
  std::uint8_t max;
  std::uint8_t* (*field)(vpd_info&);
};

constexpr Keyword kBlockKeywords[] = {
    {'P', 'N', 16, [](vpd_info& v) { return reinterpret_cast<std::uint8_t*>(v.pn); }},
    {'E', 'C', 10, [](vpd_info& v) { return reinterpret_cast<std::uint8_t*>(v.ec); }},
    {'S', 'N', 16, [](vpd_info& v) { return reinterpret_cast<std::uint8_t*>(v.sn); }},
    {'M', 'N', 4, [](vpd_info& v) { return reinterpret_cast<std::uint8_t*>(v.mn); }},
    {'V', '0', 16, [](vpd_info& v) { return reinterpret_cast<std::uint8_t*>(v.v0); }},
    {'Y', 'B', 128, [](vpd_info& v) { return v.yb; }},
};

template <std::size_t N>
std::size_t TextLength(const char (&field)[N]) {
  return strnlen(field, N);
}

template <std::size_t N>
void SetText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Adds the record's bytes at `pos` and answers the offset after it.
std::size_t PutRecord(std::span<std::uint8_t> out, std::size_t pos, const char* tag, const void* data, std::size_t length) {
  out[pos] = static_cast<std::uint8_t>(tag[0]);
  out[pos + 1] = static_cast<std::uint8_t>(tag[1]);
  out[pos + 2] = static_cast<std::uint8_t>(length);
  std::memcpy(out.data() + pos + 3, data, length);
  return pos + 3 + length;
}

std::uint8_t ByteSum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (const std::uint8_t b : bytes) sum += b;
  return static_cast<std::uint8_t>(sum);
}

}  // namespace

int vpd_take_keyword(vpd_info* info, runtime::ByteReader& cursor, char c1, char c2, std::uint8_t max,
                     std::uint8_t* dest) {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  std::uint8_t length = 0;
  if (!cursor.PeekU8(0, a) || !cursor.PeekU8(1, b) || !cursor.PeekU8(2, length)) return -1;
  if (a != static_cast<std::uint8_t>(c1) || b != static_cast<std::uint8_t>(c2)) return -1;
  if (!cursor.Has(kVpdRecordHeaderSize + length)) return -1;
  std::uint8_t stored = length;
  if (length > max) {
    UpgPrintf("** Error: The max length for field %c%c is %d,\nbut found %d instead. Truncated\n", c1, c2, max, length);
    stored = max;
  }
  if (c1 == 'Y' && c2 == 'B') info->yb_length = stored;
  // A repeated keyword replaces the earlier one whole.
  std::memset(dest, 0, max);
  std::memcpy(dest, cursor.bytes().data() + cursor.offset() + kVpdRecordHeaderSize, stored);
  cursor.Skip(kVpdRecordHeaderSize + length);
  return 0;
}

namespace {

constexpr VpdBlockRules kToolRules = {&vpd_set_default_fields, nullptr, false};

}  // namespace

void vpd_parse(vpd_info* out, std::span<const std::uint8_t> block, std::uint8_t report) {
  vpd_parse_with_rules(out, block, report, kToolRules);
}

int vpd_build(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer) {
  return vpd_build_with_rules(info, buffer, kToolRules);
}

void vpd_parse_with_rules(vpd_info* out, std::span<const std::uint8_t> block, std::uint8_t report,
                          const VpdBlockRules& rules) {
  *out = vpd_info{};
  runtime::ByteReader reader(block);
  std::uint8_t tag = 0;
  std::uint16_t idLength = 0;
  std::span<const std::uint8_t> id;
  if (!reader.U8(tag) || tag != kVpdIdTag || !reader.U16Le(idLength) || idLength > kMaxIdLength ||
      !reader.Bytes(idLength, id)) {
    if (report != 0) UpgPrintf("** Error: No valid VPD header found\n");
    return;
  }
  std::memcpy(out->product_name, id.data(), id.size());

  const std::size_t readOnlyStart = reader.offset();
  std::uint16_t readOnlyLength = 0;
  if (!reader.U8(tag) || tag != kVpdReadOnlyTag || !reader.U16Le(readOnlyLength) ||
      readOnlyStart + kVpdRecordHeaderSize + readOnlyLength > kVpdBlockSize) {
    if (rules.region_failed_text != nullptr) UpgPrintf("%s", rules.region_failed_text);
    return;
  }

  while (reader.offset() < kVpdBlockSize) {
    // A record that does not lie whole in the buffer ends the block.
    std::uint8_t length = 0;
    if (!reader.PeekU8(2, length) || !reader.Has(kVpdRecordHeaderSize + length)) return;
    bool taken = false;
    for (const Keyword& keyword : kBlockKeywords) {
      if (vpd_take_keyword(out, reader, keyword.c1, keyword.c2, keyword.max, keyword.field(*out)) == 0) {
        taken = true;
        break;
      }
    }
    if (taken) continue;

    std::uint8_t c1 = 0;
    std::uint8_t c2 = 0;
    reader.PeekU8(0, c1);
    reader.PeekU8(1, c2);
    if (c1 != 'R' || c2 != 'V') {
      UpgPrintf("** Error: unknow field %c%c found\n", c1, c2);
      rules.set_defaults(out, kVpdParseErrorDefaults);
      return;
    }
    const std::size_t checksumOffset = reader.offset() + kVpdRecordHeaderSize;
    bool good = false;
    if (checksumOffset < block.size()) {
      const std::uint8_t sum = ByteSum(block.first(checksumOffset + 1));
      good = sum == 0 || static_cast<std::uint8_t>(sum - ByteSum(block.first(readOnlyStart))) == 0;
    }
    if (!good) {
      UpgPrintf("** Error: Invalid checksum in RV field\n");
      rules.set_defaults(out, kVpdParseErrorDefaults);
    }
    return;
  }
}

int vpd_build_with_rules(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer,
                         const VpdBlockRules& rules) {
  const std::size_t n = TextLength(info->product_name) + 1;
  struct Field {
    const char* tag;
    const void* data;
    std::size_t length;
  };
  Field fields[6];
  std::size_t count = 0;
  fields[count++] = {"PN", info->pn, TextLength(info->pn)};
  fields[count++] = {"EC", info->ec, TextLength(info->ec)};
  fields[count++] = {"SN", info->sn, TextLength(info->sn)};
  fields[count++] = {"MN", info->mn, TextLength(info->mn)};
  if (info->v0[0] != '\0') fields[count++] = {"V0", info->v0, TextLength(info->v0)};
  const bool yb = rules.yb_whenever_set ? info->yb_length != 0 : static_cast<std::int8_t>(info->yb_length) > 0;
  if (yb) fields[count++] = {"YB", info->yb, info->yb_length};

  // The ID string, the VPD-R header, the records and an RV record with at least its checksum
  // byte must end before the end tag.
  std::size_t records = 0;
  for (std::size_t i = 0; i < count; ++i) records += kVpdRecordHeaderSize + fields[i].length;
  const std::size_t rvStart = 3 + n + 3 + records;
  if (rvStart + kVpdRecordHeaderSize + 1 > kEndTagOffset) return 1;
  const std::size_t readOnlyLength = kEndTagOffset - (3 + n) - 3;  // 121 - n
  const std::size_t rvLength = kEndTagOffset - rvStart - kVpdRecordHeaderSize;

  std::fill(buffer.begin(), buffer.end(), 0);
  buffer[0] = kVpdIdTag;
  buffer[1] = static_cast<std::uint8_t>(n);
  buffer[2] = static_cast<std::uint8_t>(n >> 8);
  std::memcpy(buffer.data() + 3, info->product_name, n - 1);
  std::size_t pos = 3 + n;
  buffer[pos] = kVpdReadOnlyTag;
  buffer[pos + 1] = static_cast<std::uint8_t>(readOnlyLength);
  buffer[pos + 2] = static_cast<std::uint8_t>(readOnlyLength >> 8);
  pos += 3;
  for (std::size_t i = 0; i < count; ++i) pos = PutRecord(buffer, pos, fields[i].tag, fields[i].data, fields[i].length);
  buffer[pos] = 'R';
  buffer[pos + 1] = 'V';
  buffer[pos + 2] = static_cast<std::uint8_t>(rvLength);
  const std::size_t checksumOffset = pos + kVpdRecordHeaderSize;
  buffer[checksumOffset] = static_cast<std::uint8_t>(-ByteSum(std::span<const std::uint8_t>(buffer).first(checksumOffset)));
  buffer[kEndTagOffset] = kVpdEndTag;
  return 0;
}

void vpd_set_default_fields(vpd_info* info, std::uint32_t mask) {
  if ((mask & kVpdDefaultProductName) != 0) SetText(info->product_name, product::kDefaultVpdProductName);
  if ((mask & kVpdDefaultPn) != 0) SetText(info->pn, product::kDefaultVpdPartNumber);
  if ((mask & kVpdDefaultEc) != 0) SetText(info->ec, "220197-2");
  if ((mask & kVpdDefaultSn) != 0) SetText(info->sn, "0123456789");
  if ((mask & kVpdDefaultMn) != 0) SetText(info->mn, product::kDefaultVpdManufacturerId.data());
  if ((mask & kVpdDefaultYa) != 0) SetText(info->ya, "XYZ01234567");
  if ((mask & kVpdClearV0) != 0) info->v0[0] = '\0';
  if ((mask & kVpdClearV1) != 0) info->v1[0] = '\0';
}

int vpd_check_field_name(char* name) {
  str_to_upper(name);
  const std::string_view text(name);
  constexpr std::string_view kNames[] = {"PRODUCT NAME", "PRODUCT_NAME", "PN", "EC", "MN", "SN",
                                         "YA",           "FN",           "CC", "FC", "YB"};
  if (std::find(std::begin(kNames), std::end(kNames), text) != std::end(kNames)) return 0;
  return !text.empty() && text[0] == 'V' ? 0 : 1;
}

}  // namespace skelder::fwtool::nvm
