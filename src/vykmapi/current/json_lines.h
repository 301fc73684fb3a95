#pragma once
// Key/value lines of a JSON document written into a file, one per call: an indentation, the
// key, the value and an optional comma, the whole line at most 254 characters. Strings are
// escaped as JSON requires (bytes that are not well-formed UTF-8 become '?'), and a string too
// long for its line is cut before an escape or a character would be split, so the line keeps
// its closing quote and comma.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

inline constexpr std::size_t kJsonLineLimit = 254;

// `text` as the inside of a JSON string, at most `limit` characters.
std::string JsonEscaped(std::string_view text, std::size_t limit);

class JsonLines {
 public:
  explicit JsonLines(std::FILE* file) : file_(file) {}
  // The text as it stands, and a line end.
  void Line(std::string_view text);
  void String(unsigned indent, const char* key, std::string_view value, bool comma);
  void Number(unsigned indent, const char* key, std::uint32_t value, bool comma);

 private:
  std::string Head(unsigned indent, const char* key) const;
  std::FILE* file_;
};
