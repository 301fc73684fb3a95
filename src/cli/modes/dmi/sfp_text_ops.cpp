// Text helpers of the decoder: comparison ignoring case, character stripping and the two
// hexadecimal readers.
#include <cctype>
#include <cstring>

#include "cli/modes/dmi/sfp_decoder.h"
#include "runtime/helpers.h"

namespace skelder::cli::sfp {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The value of a hexadecimal digit of either case, or -1.
int HexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0 ? HexCharToValue(c) : -1; }

}  // namespace

int CompareStringNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return -1;
  if (*a == '\0') return -2;
  if (*b == '\0') return -3;
  if (std::strlen(a) != std::strlen(b)) return -4;
  for (; *a != '\0'; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return -1;
  }
  return 0;
}

void TrimTrailingChar(char* text, char ch) {
  if (text == nullptr || ch == '\0') return;
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ch) text[--length] = '\0';
}

void RemoveChar(char* text, char ch) {
  if (text == nullptr || ch == '\0') return;
  char* to = text;
  for (const char* from = text; *from != '\0'; ++from) {
    if (*from != ch) *to++ = *from;
  }
  *to = '\0';
}

void StripChar(char* text, char ch) {
  TrimTrailingChar(text, ch);
  RemoveChar(text, ch);
}

int HexStrToInt(const char* text) {
  if (text == nullptr) return 0;
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  std::uint32_t value = 0;
  for (int digit; (digit = HexDigit(*text)) >= 0; ++text) value = value * 16 + static_cast<std::uint32_t>(digit);
  return static_cast<int>(negative ? 0u - value : value);
}

std::uint32_t HexTextToValue(const char* text) {
  if (text == nullptr) return 0;
  std::uint32_t value = 0;
  std::uint32_t weight = 1;
  for (std::size_t i = std::strlen(text); i > 0; --i) {
    const char c = text[i - 1];
    if (IsSpace(c)) continue;
    const int digit = HexDigit(c);
    if (digit < 0) return 0;
    value += static_cast<std::uint32_t>(digit) * weight;
    weight *= 16;
  }
  return value;
}

}  // namespace skelder::cli::sfp
