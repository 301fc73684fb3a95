#include "vykmapi/core/text_format.h"

#include <cstdarg>
#include <cstdio>

void FormatText(char* dst, std::size_t size, const char* fmt, ...) {
  if (dst == nullptr || size == 0) return;
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(dst, size, fmt, args);
  va_end(args);
}
