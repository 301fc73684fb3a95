#include "fwtool/nvm/tool_text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace skelder::fwtool::nvm {
namespace {

ColorMsgObserver gObserver = nullptr;

SKELDER_PRINTF(1, 0) std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(needed > 0 ? static_cast<std::size_t>(needed) : 0, '\0');
  if (needed > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

void print_color_msg(const char* text, std::uint32_t kind) {
  if (gObserver != nullptr) gObserver(text != nullptr ? text : "", kind);
}

ColorMsgObserver SetColorMsgObserverForTesting(ColorMsgObserver observer) {
  const ColorMsgObserver previous = gObserver;
  gObserver = observer;
  return previous;
}

void ReportError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  print_color_msg(text.c_str(), kColorMsgError);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

bool FieldCutter::Next(std::string_view delimiters, std::string_view& field) {
  const std::size_t start = text_.find_first_not_of(delimiters);
  if (start == std::string_view::npos) {
    text_ = {};
    return false;
  }
  const std::size_t end = text_.find_first_of(delimiters, start);
  if (end == std::string_view::npos) {
    field = text_.substr(start);
    text_ = {};
  } else {
    field = text_.substr(start, end - start);
    text_ = text_.substr(end + 1);
  }
  return true;
}

std::optional<std::uint32_t> ReadRevisionNumber(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::size_t pos = equals + 1;
  if (pos < line.size() && line[pos] == ' ') {
    ++pos;
  } else {
    const std::size_t blank = line.find(' ', pos);
    if (blank != std::string_view::npos) pos = blank + 1;
  }
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])) != 0) ++pos;
  if (line.substr(pos, 2) == "0x" || line.substr(pos, 2) == "0X") pos += 2;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[pos])) != 0; ++pos, ++digits) {
    const char c = line[pos];
    value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (value > 0xFFFFFFFF) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string trim_copy(std::string_view field, std::uint32_t length) {
  return std::string(TrimBlanks(field.substr(0, length)));
}

std::string trim_copy_hw_set(std::string_view field, std::uint32_t length) { return trim_copy(field, length); }

int str_to_upper(char* text) {
  for (; text != nullptr && *text != '\0'; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
  return 0;
}

int str_to_lower(char* text) {
  for (; text != nullptr && *text != '\0'; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  return 0;
}

void ToUpper(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void ToLower(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void console_set_color(std::uint8_t color, std::uint8_t attribute) {
  std::printf("\033[%u;%um", static_cast<unsigned>(attribute), static_cast<unsigned>(color));
  std::fflush(stdout);
}

void console_reset_color() {
  std::printf("\033[0m");
  std::fflush(stdout);
}

void set_text_color(std::uint8_t color, std::uint8_t attribute) { console_set_color(color, attribute); }

void reset_text_color() { console_reset_color(); }

std::uint32_t word_sum16(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum = (sum + (bytes[i] | bytes[i + 1] << 8)) & 0xFFFF;
  return sum;
}

int word_sum16_is_zero(std::span<const std::uint8_t> bytes) { return word_sum16(bytes) == 0 ? 1 : 0; }

}  // namespace skelder::fwtool::nvm
