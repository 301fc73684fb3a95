/*
 * Builds each key/value line in memory and writes it to the stdio file in one go. String and
 * Number both start from Head's indented key and end in Line. Escaping walks the text character by
 * character, appending whole pieces only, so a cut never leaves half an escape.
 */
#include "vykmapi/current/json_lines.h"

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at `at`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // The narrowed ranges shut out overlong forms after 0xE0 and 0xF0, surrogates after 0xED and
  // values past U+10FFFF after 0xF4.
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed, which also keeps the reads
  // below inside the view.
  if (text.size() - at < length) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!Continuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return length;
}

}  // namespace

std::string JsonEscaped(std::string_view text, std::size_t limit) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    std::string piece;
    std::size_t used = 1;
    switch (c) {
      case '"': piece = "\\\""; break;
      case '\\': piece = "\\\\"; break;
      case '\b': piece = "\\b"; break;
      case '\f': piece = "\\f"; break;
      case '\n': piece = "\\n"; break;
      case '\r': piece = "\\r"; break;
      case '\t': piece = "\\t"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          piece = escape;
        } else if (c < 0x80) {
          piece = static_cast<char>(c);
        } else if ((used = Utf8Length(text, at)) != 0) {
          piece = text.substr(at, used);
        } else {
          // Utf8Length left 0 here, which would stall the loop; one byte is consumed and decoding
          // resumes at the next.
          used = 1;
          piece = "?";
        }
    }
    if (out.size() + piece.size() > limit) break;
    out += piece;
    at += used;
  }
  return out;
}

std::string JsonLines::Head(unsigned indent, const char* key) const {
  std::string head(indent, ' ');
  head.append("\"").append(JsonEscaped(key, 58)).append("\": ");
  return head;
}

void JsonLines::Line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
}

void JsonLines::String(unsigned indent, const char* key, std::string_view value, bool comma) {
  std::string line = Head(indent, key);
  // Counts the head, two quotes and the comma: indent 2 and key "ab" make 8 + 2 + 1 = 11, leaving
  // 243 characters for the value.
  const std::size_t fixed = line.size() + 2 + (comma ? 1 : 0);
  line.append("\"").append(JsonEscaped(value, fixed < kJsonLineLimit ? kJsonLineLimit - fixed : 0)).append("\"");
  if (comma) line += ",";
  Line(line);
}

void JsonLines::Number(unsigned indent, const char* key, std::uint32_t value, bool comma) {
  std::string line = Head(indent, key) + std::to_string(value);
  if (comma) line += ",";
  Line(line);
}
