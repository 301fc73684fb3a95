#pragma once
// The one reader of numbers the user types as command words (port and function numbers, counts,
// bandwidths, VLAN ids, identifier numbers): decimal digits only, no sign, blank or other text,
// never more than the field holds and never past the option's limit. A word it refuses is the
// caller's parameter error; nothing is ever cut to its low bits or wrapped.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace skelder::cli::kit {

// Reads the run of decimal digits that starts at `at` and moves `at` past it: true with the
// number when there is at least one digit and the number is at most `max`; false otherwise, and
// then `value` is untouched (`at` stands after the digits read, or at the first one too many).
bool ReadDecimalDigits(std::string_view text, std::size_t& at, std::uint64_t max, std::uint64_t& value);

// The whole word is one number of at most `max`: true with it, else false and `value` untouched.
bool ReadDecimalWord(std::string_view word, std::uint64_t max, std::uint64_t& value);

// The same into a field of its own type: at most the field's largest value and `limit`.
template <class Field>
bool ReadDecimalWord(std::string_view word, Field& value,
                     std::uint64_t limit = std::numeric_limits<Field>::max()) {
  static_assert(std::numeric_limits<Field>::is_integer && !std::numeric_limits<Field>::is_signed);
  const std::uint64_t fieldMax = std::numeric_limits<Field>::max();
  std::uint64_t number = 0;
  if (!ReadDecimalWord(word, limit < fieldMax ? limit : fieldMax, number)) return false;
  value = static_cast<Field>(number);
  return true;
}

// A command word as a number of the field's type within `limit`: 0 with the value stored, or
// `refusal` (the option's parameter error) with the value untouched.
template <class Field>
std::uint32_t ReadNumberWord(std::string_view word, Field& value, std::uint32_t refusal,
                             std::uint64_t limit = std::numeric_limits<Field>::max()) {
  return ReadDecimalWord(word, value, limit) ? 0 : refusal;
}

}  // namespace skelder::cli::kit
