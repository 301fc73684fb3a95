#include <cstring>

#include "runtime/helpers.h"

namespace {

constexpr int kInvalidArgument = 22;  // EINVAL
constexpr int kOutOfRange = 34;       // ERANGE

}  // namespace

// Sizes are compared as the unsigned values they are.
int strncpy_s(char* dst, uint64_t dstSize, const char* src, uint64_t count) {
  if (dst == nullptr || src == nullptr || dstSize == 0) return kInvalidArgument;
  uint64_t n = 0;
  if (count == kCopyWhatFits) {
    n = std::strlen(src);
    if (n + 1 > dstSize) n = dstSize - 1;
  } else {
    n = strnlen(src, count);
    if (n + 1 > dstSize) {
      dst[0] = '\0';
      return kInvalidArgument;
    }
  }
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return 0;
}

int strcat_s(char* dst, uint64_t dstSize, const char* src) {
  if (dst == nullptr || src == nullptr || dstSize < 1) return kInvalidArgument;
  const uint64_t dstLength = strnlen(dst, dstSize);
  if (dstLength == dstSize) return kInvalidArgument;
  const uint64_t srcLength = std::strlen(src);
  if (dstLength + srcLength + 1 > dstSize) return kOutOfRange;
  std::memcpy(dst + dstLength, src, srcLength + 1);
  return 0;
}
