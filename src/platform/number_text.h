#pragma once
// Numbers as text without printf, for texts made on every request or object (printf costs
// thousands of instructions a call): decimal, lower-case hexadecimal padded with zeros to a
// width, and decimal numbers joined by a separator. The texts are those of "%u", "%d", "%0Nx".

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace skelder::platform {

inline void AppendDecimal(std::string& out, std::uint64_t value) {
  char digits[20];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

inline void AppendSignedDecimal(std::string& out, std::int64_t value) {
  char digits[20];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

inline void AppendHex(std::string& out, std::uint64_t value, std::size_t width = 0) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  const auto count = static_cast<std::size_t>(end - digits);
  if (count < width) out.append(width - count, '0');
  out.append(digits, count);
}

// "1:2:3" for separator ":" and 1, 2, 3 (each as "%u" writes an unsigned int).
inline std::string JoinDecimal(std::string_view separator, std::initializer_list<unsigned> numbers) {
  std::string text;
  for (const unsigned n : numbers) {
    if (!text.empty()) text.append(separator);
    AppendDecimal(text, n);
  }
  return text;
}

}  // namespace skelder::platform
