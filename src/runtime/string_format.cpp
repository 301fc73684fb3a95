#include <cstdarg>
#include <cstdio>

#include "runtime/string_format.h"

namespace {

constexpr size_t kStringFormatBytes = 1025;

}  // namespace

void StringFormat(std::string& out, const char* format, ...) {
  char buffer[kStringFormatBytes] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out.assign(buffer);
}

void StringFromCStr(std::string& out, const char* text) {
  if (text == nullptr) {
    out.clear();
  } else {
    out.assign(text);
  }
}
