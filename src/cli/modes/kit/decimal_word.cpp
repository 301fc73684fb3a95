#include "cli/modes/kit/decimal_word.h"

namespace skelder::cli::kit {

bool ReadDecimalDigits(std::string_view text, std::size_t& at, std::uint64_t max, std::uint64_t& value) {
  std::uint64_t number = 0;
  const std::size_t first = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    const auto digit = static_cast<std::uint64_t>(text[at] - '0');
    if (digit > max || number > (max - digit) / 10) return false;  // number * 10 + digit would pass max
    number = number * 10 + digit;
    ++at;
  }
  if (at == first) return false;
  value = number;
  return true;
}

bool ReadDecimalWord(std::string_view word, std::uint64_t max, std::uint64_t& value) {
  std::size_t at = 0;
  std::uint64_t number = 0;
  if (!ReadDecimalDigits(word, at, max, number) || at != word.size()) return false;
  value = number;
  return true;
}

}  // namespace skelder::cli::kit
