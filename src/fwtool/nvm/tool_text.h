#pragma once
// Small text and console routines of the NVRAM tool library: the user-message hook, field
// trimming, in-place casing, console colours and the 16-bit word sum.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/trace.h"

namespace skelder::fwtool::nvm {

inline constexpr std::uint32_t kColorMsgError = 1;
inline constexpr std::uint32_t kColorMsgInformation = 7;

// The tool's coloured user-message hook. It shows nothing; the texts reach the user only where
// the callers pass them on.
void print_color_msg(const char* text, std::uint32_t kind);

// Sees every text handed to print_color_msg (tests); null removes it. Answers the previous hook.
using ColorMsgObserver = void (*)(const char* text, std::uint32_t kind);
ColorMsgObserver SetColorMsgObserverForTesting(ColorMsgObserver observer);

// Formats a text and hands it to print_color_msg as an error.
void ReportError(const char* format, ...) SKELDER_PRINTF(1, 2);

// printf into a string, of any length.
std::string Format(const char* format, ...) SKELDER_PRINTF(1, 2);

// Cuts a text into fields as strtok does: each call skips the delimiters at the position, takes
// the text up to the next delimiter and moves past that one delimiter; no field is ever empty.
class FieldCutter {
 public:
  explicit FieldCutter(std::string_view text) : text_(text) {}
  // False when only delimiters (or nothing) are left.
  bool Next(std::string_view delimiters, std::string_view& field);

 private:
  std::string_view text_;
};

// The revision number of a revision line "... = N": the hexadecimal number after the blank that
// follows the first "=" (when the character after "=" is not a blank, after the next blank on
// the line, or right after the "=" when no blank follows). Empty when the line has no "=" or no
// number stands there.
std::optional<std::uint32_t> ReadRevisionNumber(std::string_view line);

// The text without leading and trailing blanks (the character blank only).
std::string_view TrimBlanks(std::string_view text);

// The first `length` characters of `field` without leading and trailing blanks; an empty or
// all-blank field gives an empty text. The two names serve the two converters.
std::string trim_copy(std::string_view field, std::uint32_t length);
std::string trim_copy_hw_set(std::string_view field, std::uint32_t length);

// Change every character of the NUL-terminated text in place; 0.
int str_to_upper(char* text);
int str_to_lower(char* text);
// The same for a string.
void ToUpper(std::string& text);
void ToLower(std::string& text);

// ANSI colour sequences on standard output (flushed).
void console_set_color(std::uint8_t color, std::uint8_t attribute);
void console_reset_color();
void set_text_color(std::uint8_t color, std::uint8_t attribute);
void reset_text_color();

// The sum, modulo 65536, of the little-endian 16-bit words of `bytes` (a trailing odd byte is no
// word); 0 for none.
std::uint32_t word_sum16(std::span<const std::uint8_t> bytes);
// 1 when that sum is 0 (so also for no words), else 0.
int word_sum16_is_zero(std::span<const std::uint8_t> bytes);

}  // namespace skelder::fwtool::nvm
