#include "runtime/result_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/trace.h"

namespace {

constexpr int kNameFound = 0;
constexpr int kNameNotFound = 84;
constexpr int kBadOutput = 90;
constexpr size_t kErrorTextBytes = 128;

const char* FindName(uint32_t code) {
  const ResultName* end = kResultNames + kResultNameCount;
  const ResultName* row = std::lower_bound(
      kResultNames, end, code, [](const ResultName& r, uint32_t c) { return r.code < c; });
  return row != end && row->code == code ? row->name : nullptr;
}

}  // namespace

int VYK_getErrorString(uint32_t code, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return kBadOutput;
  const int signedCode = static_cast<int>(code);
  TraceLevel(kTraceInformation, "VYK_getErrorString: START nErrCode = %d", signedCode);
  char text[kErrorTextBytes] = {};
  const char* name = FindName(code);
  if (name != nullptr) {
    snprintf(text, sizeof text, "Error Code %d: %s\n", signedCode, name);
  } else {
    snprintf(text, sizeof text, "Error Code %d: FAILED to find Error String for error code %d.\n",
             signedCode, signedCode);
  }
  const size_t length = std::min(std::strlen(text), outSize - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
  TraceLevel(kTraceInformation, "VYK_getErrorString: return strErr = %s", out);
  return name != nullptr ? kNameFound : kNameNotFound;
}
