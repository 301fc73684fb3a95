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

namespace {

// The value's lower-case hexadecimal digits, at least `width` of them (leading zeros), at *p.
char* PutHex(char* p, std::uint32_t value, int width) {
  char digits[8];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int i = n; i < width; ++i) *p++ = '0';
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

std::size_t PciLocationText(char* dst, std::size_t size, std::uint32_t domain, std::uint32_t bus, std::uint32_t device,
                            std::uint32_t function) {
  char text[8 + 1 + 8 + 1 + 8 + 1 + 10 + 1];
  char* p = PutHex(text, domain, 4);
  *p++ = ':';
  p = PutHex(p, bus, 2);
  *p++ = ':';
  p = PutHex(p, device, 2);
  *p++ = '.';
  p = PutDecimal(p, function);
  const auto length = static_cast<std::size_t>(p - text);
  if (dst != nullptr && size != 0) {
    const std::size_t n = std::min(length, size - 1);
    std::memcpy(dst, text, n);
    dst[n] = '\0';
  }
  return length;
}
