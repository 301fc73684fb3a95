#include "vykmapi/core/text_format.h"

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
  char digits[16];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (; n < width && n < static_cast<int>(sizeof digits); ++n) digits[n] = '0';
  char text[sizeof digits];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  Put(text, static_cast<std::size_t>(n));
  return *this;
}

FieldText& FieldText::Decimal(std::uint32_t value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[sizeof digits];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  Put(text, static_cast<std::size_t>(n));
  return *this;
}

std::size_t PciLocationText(char* dst, std::size_t size, std::uint32_t domain, std::uint32_t bus, std::uint32_t device,
                            std::uint32_t function) {
  return FieldText(dst, size).Hex(domain, 4).Text(":").Hex(bus, 2).Text(":").Hex(device, 2).Text(".").Decimal(function).length();
}
