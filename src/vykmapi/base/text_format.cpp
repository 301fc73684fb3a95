#include "vykmapi/base/text_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void FormatText(char* dst, std::size_t size, const char* fmt, ...) {
  if (dst == nullptr || size == 0) return;
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(dst, size, fmt, args);
  va_end(args);
}

void CopyText(char* dst, std::size_t size, const char* text, std::size_t most) {
  if (dst == nullptr || size == 0) return;
  const std::size_t n = strnlen(text, std::min(most, size - 1));
  std::memmove(dst, text, n);
  dst[n] = '\0';
}

void HexText(char* dst, std::size_t size, const std::uint8_t* bytes, std::size_t count) {
  if (dst == nullptr || size == 0) return;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t n = 0;
  for (std::size_t i = 0; i < count && n + 1 < size; ++i) {
    dst[n++] = kDigits[bytes[i] >> 4];
    if (n + 1 < size) dst[n++] = kDigits[bytes[i] & 0xF];
  }
  dst[n] = '\0';
}

namespace {

// The value's lower-case hexadecimal digits, at least `width` of them (up to 16), at p; the end.
char* PutHex(char* p, std::uint32_t value, int width) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (; n < width && n < static_cast<int>(sizeof digits); ++n) digits[n] = '0';
  while (n > 0) *p++ = digits[--n];
  return p;
}

char* PutDecimal(char* p, std::uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

}  // namespace

FieldText::FieldText(char* dst, std::size_t size) : dst_(dst), size_(dst == nullptr ? 0 : size) {
  if (size_ != 0) dst_[0] = '\0';
}

void FieldText::Put(const char* text, std::size_t n) {
  if (size_ != 0 && length_ < size_ - 1) {
    const std::size_t room = size_ - 1 - length_;
    const std::size_t taken = n < room ? n : room;
    std::memcpy(dst_ + length_, text, taken);
    dst_[length_ + taken] = '\0';
  }
  length_ += n;
}

FieldText& FieldText::Text(std::string_view text) {
  Put(text.data(), text.size());
  return *this;
}

FieldText& FieldText::Hex(std::uint32_t value, int width) {
  char text[16];
  Put(text, static_cast<std::size_t>(PutHex(text, value, width) - text));
  return *this;
}

FieldText& FieldText::Decimal(std::uint32_t value) {
  char text[10];
  Put(text, static_cast<std::size_t>(PutDecimal(text, value) - text));
  return *this;
}

std::size_t PciLocationText(char* dst, std::size_t size, std::uint32_t domain, std::uint32_t bus, std::uint32_t device,
                            std::uint32_t function) {
  // Made whole first and put in one piece (a record build names thousands of sysfs files).
  char text[8 + 1 + 8 + 1 + 8 + 1 + 10];
  char* p = PutHex(text, domain, 4);
  *p++ = ':';
  p = PutHex(p, bus, 2);
  *p++ = ':';
  p = PutHex(p, device, 2);
  *p++ = '.';
  p = PutDecimal(p, function);
  return FieldText(dst, size).Text(std::string_view(text, static_cast<std::size_t>(p - text))).length();
}
