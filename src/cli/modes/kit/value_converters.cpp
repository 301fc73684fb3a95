#include "cli/modes/kit/value_converters.h"

#include <cctype>
#include <limits>
#include <vector>

#include "cli/modes/kit/decimal_word.h"
#include "objects/base/compare_no_case.h"

namespace skelder::cli::kit {
namespace {

bool SameWord(std::string_view typed, const char* word) {
  return objects::CompareNoCase(std::string(typed), word) == 0;
}

std::uint64_t Ones(unsigned bits) { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }

// The bits a number occupies: from `shift`, `width` of them (0: to the end of the field).
struct Place {
  unsigned shift;
  unsigned width;
  std::uint64_t Max() const { return Ones(width); }
  std::uint64_t Get(std::span<const std::uint8_t> field) const { return (FieldNumber(field) >> shift) & Max(); }
  void Set(std::span<std::uint8_t> field, std::uint64_t value) const {
    const std::uint64_t mask = Max() << shift;
    SetFieldNumber(field, (FieldNumber(field) & ~mask) | ((value << shift) & mask));
  }
};

Place PlaceOf(const DecimalRules& rules, std::size_t fieldBytes) {
  const unsigned bits = static_cast<unsigned>(fieldBytes < 8 ? fieldBytes * 8 : 64);
  const unsigned shift = rules.shift < bits ? rules.shift : bits;
  const unsigned width = rules.width != 0 ? rules.width : bits - shift;
  return {shift, width < bits - shift ? width : bits - shift};
}

void SetMasked(std::span<std::uint8_t> field, std::uint64_t mask, std::uint64_t value) {
  SetFieldNumber(field, (FieldNumber(field) & ~mask) | (value & mask));
}

}  // namespace

std::optional<std::string> TypedText(const ValueConverter& converter, std::string_view word,
                                     std::span<const std::uint8_t> current, EmptyWord empty) {
  if (word.empty() && empty == EmptyWord::kStagedEmpty) return std::string();
  std::vector<std::uint8_t> field(current.begin(), current.end());
  if (!converter.Parse(word, field)) return std::nullopt;
  return converter.Text(field);
}

bool ScanStagedNumber(std::string_view text, std::size_t& at, std::uint64_t& value) {
  value = 0;
  std::size_t i = at;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
  }
  // As strtoul: a number past the largest stays the largest whatever its sign.
  value = negative && number != kMax ? 0 - number : number;
  at = i;
  return true;
}

std::uint64_t StagedNumberOf(std::string_view text) {
  std::size_t at = 0;
  std::uint64_t value = 0;
  ScanStagedNumber(text, at, value);
  return value;
}

std::uint64_t FieldNumber(std::span<const std::uint8_t> field) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < field.size() && i < 8; ++i) value |= std::uint64_t{field[i]} << (8 * i);
  return value;
}

void SetFieldNumber(std::span<std::uint8_t> field, std::uint64_t value) {
  for (std::size_t i = 0; i < field.size() && i < 8; ++i) field[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string DecimalConverter::Text(std::span<const std::uint8_t> field) const {
  const Place place = PlaceOf(mRules, field.size());
  const std::uint64_t value = place.Get(field);
  if (mRules.signedText && place.width > 0 && place.width < 64 && (value >> (place.width - 1)) != 0) {
    return std::string("-").append(std::to_string(Ones(place.width) - value + 1));
  }
  if (mRules.signedText && place.width == 64 && (value >> 63) != 0) {
    return std::string("-").append(std::to_string(~value + 1));
  }
  return std::to_string(value);
}

bool DecimalConverter::Read(std::string_view text, std::span<std::uint8_t> field) const {
  const Place place = PlaceOf(mRules, field.size());
  // The staged files' rule: the number (no digits: 0), cut to its low bits.
  const std::uint64_t value = StagedNumberOf(text) & Ones(mRules.readBits != 0 ? mRules.readBits : place.width);
  if (value > mRules.limit || value > place.Max()) return false;
  place.Set(field, value);
  return true;
}

bool DecimalConverter::Parse(std::string_view word, std::span<std::uint8_t> field) const {
  const Place place = PlaceOf(mRules, field.size());
  std::uint64_t value = 0;
  const std::uint64_t max = mRules.limit < place.Max() ? mRules.limit : place.Max();
  if (!ReadDecimalWord(word, max, value)) return false;
  place.Set(field, value);
  return true;
}

std::string SwitchConverter::Text(std::span<const std::uint8_t> field) const {
  return (FieldNumber(field) & mMask) == mMask ? kEnabledWord : kDisabledWord;
}

bool SwitchConverter::Read(std::string_view text, std::span<std::uint8_t> field) const {
  if (SameWord(text, kEnabledWord)) {
    SetMasked(field, mMask, mMask);
  } else if (SameWord(text, kDisabledWord)) {
    SetMasked(field, mMask, 0);
  } else {
    return false;
  }
  return true;
}

bool SwitchConverter::Parse(std::string_view word, std::span<std::uint8_t> field) const { return Read(word, field); }

const WordValue* FindWord(std::span<const WordValue> words, std::string_view word) {
  for (const WordValue& row : words) {
    if (SameWord(word, row.word)) return &row;
  }
  return nullptr;
}

std::string WordConverter::Text(std::span<const std::uint8_t> field) const {
  const std::uint64_t value = FieldNumber(field) & mRules.mask;
  for (const WordValue& row : mRules.words) {
    if (row.value == value) return row.word;
  }
  return mRules.otherText;
}

bool WordConverter::Read(std::string_view text, std::span<std::uint8_t> field) const {
  if (const WordValue* row = FindWord(mRules.words, text)) {
    SetMasked(field, mRules.mask, row->value);
  } else if (mRules.otherRead) {
    SetMasked(field, mRules.mask, *mRules.otherRead);
  } else {
    return false;
  }
  return true;
}

bool WordConverter::Parse(std::string_view word, std::span<std::uint8_t> field) const {
  const WordValue* row = FindWord(mRules.words, word);
  if (row == nullptr) return false;
  SetMasked(field, mRules.mask, row->value);
  return true;
}

}  // namespace skelder::cli::kit
