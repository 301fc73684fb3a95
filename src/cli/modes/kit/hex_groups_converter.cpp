#include "cli/modes/kit/hex_groups_converter.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/modes/kit/identifiers.h"

namespace skelder::cli::kit {
namespace {

// The value of one hexadecimal digit of either case; -1 for any other character.
int HexDigit(char c) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  const std::size_t at = kDigits.find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The groups at the start of `text` (one or two digits each, `separator` before all but the
// first), at most `into.size()` of them, stored in order: how many were stored; `end` is where
// the last stored group ends.
std::size_t ScanGroups(std::string_view text, char separator, std::span<std::uint8_t> into, std::size_t& end) {
  std::size_t at = 0;
  std::size_t stored = 0;
  end = 0;
  while (stored < into.size()) {
    if (stored > 0) {
      if (at >= text.size() || text[at] != separator) break;
      ++at;
    }
    if (at >= text.size() || HexDigit(text[at]) < 0) break;
    int value = HexDigit(text[at++]);
    if (at < text.size() && HexDigit(text[at]) >= 0) value = value * 16 + HexDigit(text[at++]);
    into[stored++] = static_cast<std::uint8_t>(value);
    end = at;
  }
  return stored;
}

}  // namespace

std::string HexGroupsConverter::Text(std::span<const std::uint8_t> field) const {
  const char separator[] = {mSeparator, '\0'};
  return HexBytes(field, separator);
}

bool HexGroupsConverter::Read(std::string_view text, std::span<std::uint8_t> field) const {
  std::size_t end = 0;
  ScanGroups(text, mSeparator, field, end);
  return true;
}

bool HexGroupsConverter::Parse(std::string_view word, std::span<std::uint8_t> field) const {
  std::vector<std::uint8_t> bytes(field.size());
  std::size_t end = 0;
  if (ScanGroups(word, mSeparator, bytes, end) != field.size() || end != word.size()) return false;
  // Groups of two digits each: the word is as long as the field's text.
  if (mTypedPairs && word.size() != 3 * field.size() - 1) return false;
  std::copy(bytes.begin(), bytes.end(), field.begin());
  return true;
}

}  // namespace skelder::cli::kit
