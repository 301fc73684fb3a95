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
