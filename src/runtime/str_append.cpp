#include "runtime/str_append.h"

#include <cstring>

namespace skelder::runtime {

bool StrAppend(char* dst, std::size_t dstSize, const char* src) {
  if (dst == nullptr || src == nullptr || dstSize == 0) return false;
  const std::size_t used = strnlen(dst, dstSize);
  if (used == dstSize) {
    dst[dstSize - 1] = '\0';
    return *src == '\0';
  }
  const std::size_t room = dstSize - 1 - used;
  const std::size_t length = std::strlen(src);
  const std::size_t copied = length < room ? length : room;
  std::memcpy(dst + used, src, copied);
  dst[used + copied] = '\0';
  return copied == length;
}

}  // namespace skelder::runtime
