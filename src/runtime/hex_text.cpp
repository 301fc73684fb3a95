#include <cstring>
#include <string>

#include "runtime/helpers.h"

namespace {

constexpr int kBadFirstParameter = 89;
constexpr int kBufferTooSmall = 85;
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Colons follow the first five pairs only.
constexpr uint32_t kMacSeparators = 5;

void AppendHexPair(std::string& text, uint8_t byte) {
  text.push_back(kHexDigits[byte >> 4]);
  text.push_back(kHexDigits[byte & 0x0F]);
}

}  // namespace

int HexCharToValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void RemoveColons(char* text) {
  if (text == nullptr) return;
  char* to = text;
  for (const char* from = text; *from != '\0'; ++from) {
    if (*from != ':') *to++ = *from;
  }
  *to = '\0';
}

size_t HexStringToBytes(const char* text, uint8_t* out, size_t outSize) {
  if (text == nullptr || out == nullptr) return 0;
  const size_t pairs = std::strlen(text) / 2;
  const size_t count = pairs < outSize ? pairs : outSize;
  for (size_t i = 0; i < count; ++i) {
    const int high = HexCharToValue(text[2 * i]);
    const int low = HexCharToValue(text[2 * i + 1]);
    out[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return count;
}

int ConvertByteArrayToMacAddressHexStr(const uint8_t* bytes, uint32_t count, char* out,
                                       size_t outSize) {
  if (count == 0 || out == nullptr) return kBadFirstParameter;
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    AppendHexPair(text, bytes[i]);
    if (i < kMacSeparators) text.push_back(':');
  }
  if (text.size() + 1 > outSize) {
    if (outSize > 0) out[0] = '\0';
    return kBufferTooSmall;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  TraceLevel(kTraceInformation, "ConvertByteArrayToMacAddressHexStr: strOut = %s\n", out);
  return 0;
}

void PrintMacAddressHex(const uint8_t bytes[6]) {
  std::string text;
  for (int i = 0; i < 6; ++i) AppendHexPair(text, bytes[i]);
  TraceLevel(kTraceInformation, "%s", text.c_str());
  TraceLevel(kTraceInformation, "\n");
}
