// The number scanner over any text: what it reads for each format the library uses is what
// sscanf reads (the count and every value).
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/base/text_scan.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = skelder::fuzz::Text(data, size);
  const char* t = text.c_str();  // up to the first NUL, as the files' lines are read
  {
    unsigned a[3] = {1, 1, 1}, b[3] = {1, 1, 1};
    Check(ScanText(t, "%x:%x.%x", &a[0], &a[1], &a[2]) == std::sscanf(t, "%x:%x.%x", &b[0], &b[1], &b[2]) &&
              a[0] == b[0] && a[1] == b[1] && a[2] == b[2],
          "a bus text reads as sscanf reads it");
  }
  {
    unsigned a[3] = {1, 1, 1}, b[3] = {1, 1, 1};
    Check(ScanText(t, "%u.%u.%u", &a[0], &a[1], &a[2]) == std::sscanf(t, "%u.%u.%u", &b[0], &b[1], &b[2]) &&
              a[0] == b[0] && a[1] == b[1] && a[2] == b[2],
          "a version text reads as sscanf reads it");
  }
  {
    unsigned a = 1, b = 1;
    std::uint64_t w[2] = {1, 1}, v[2] = {1, 1};
    Check(ScanText(t, "%x %lx %lx", &a, &w[0], &w[1]) == std::sscanf(t, "%x %" SCNx64 " %" SCNx64, &b, &v[0], &v[1]) &&
              a == b && w[0] == v[0] && w[1] == v[1],
          "a device line reads as sscanf reads it");
  }
  return 0;
}
