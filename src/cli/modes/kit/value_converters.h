#pragma once
// How the configuration modes turn a field of a live record into the text of its staged line and
// back. A converter works on the bytes of one field (a span over the record, in the record's own
// byte order) and knows three ways:
// - Text: the field's value as the staged text (the line of a new file);
// - Read: a staged text laid over the field by the file's read-back rule, which is lenient as the
//   staged files always were (a number is read as strtoul reads it and cut to its bits); false
//   when the text is not accepted, and the field then keeps its value;
// - Parse: a word the user typed, which is strict: a number is decimal digits only within the
//   field and the option's limit, a word one of the accepted ones (any case); false refuses it
//   (the option's parameter error) and the field keeps its value.
// A typed option stages Text of the field after Parse (TypedText below), so a word is always
// staged in the spelling the file uses.
//
// Adding a converter (an address, a WWN, a bounded text, a VLAN pool): derive from
// ValueConverter, implement the three members over the field's bytes, and give each key row that
// needs it a const instance. A field whose form depends on another one (an address read as
// IPv4 or IPv6 by the record's version bit) is handed over as a span of the size of that form by
// the row's field accessor.

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace skelder::cli::kit {

static_assert(std::endian::native == std::endian::little, "records are read as little-endian fields");

// The bytes of one field of a record.
template <class Field>
std::span<std::uint8_t> FieldBytes(Field& field) {
  static_assert(std::is_trivially_copyable_v<Field>);
  return {reinterpret_cast<std::uint8_t*>(&field), sizeof field};
}

class ValueConverter {
 public:
  virtual ~ValueConverter() = default;
  virtual std::string Text(std::span<const std::uint8_t> field) const = 0;
  virtual bool Read(std::string_view text, std::span<std::uint8_t> field) const = 0;
  virtual bool Parse(std::string_view word, std::span<std::uint8_t> field) const = 0;
};

// The text a typed word stages for a field now holding `current`; nothing when it is refused. An
// empty word is refused too, unless the option stages it as the empty value (a change withdrawn:
// the empty text is read back as no value by the switches and words).
enum class EmptyWord : std::uint8_t { kRefused, kStagedEmpty };
std::optional<std::string> TypedText(const ValueConverter& converter, std::string_view word,
                                     std::span<const std::uint8_t> current, EmptyWord empty = EmptyWord::kRefused);

// The one lenient reading of a staged number, as the staged files have always been read
// (strtoul's rule, base 10): from `at`, white space and a sign may stand before the digits, a
// number past the largest is kept as the largest, a minus negates the number (modulo 2^64), and
// the reading stops at the first character that is no digit. True with the number and `at` past
// its digits; false when no digit follows (`value` 0, `at` as it was).
bool ScanStagedNumber(std::string_view text, std::size_t& at, std::uint64_t& value);
// The whole staged text read so; a text without leading digits reads as 0.
std::uint64_t StagedNumberOf(std::string_view text);

// The field's bytes as a little-endian unsigned number (at most eight bytes are read), and a
// number stored back into them.
std::uint64_t FieldNumber(std::span<const std::uint8_t> field);
void SetFieldNumber(std::span<std::uint8_t> field, std::uint64_t value);

// A number in some bits of the field, staged in decimal.
struct DecimalRules {
  std::uint8_t shift = 0;
  std::uint8_t width = 0;     // bits of the number; 0: from `shift` to the end of the field
  std::uint8_t readBits = 0;  // the low bits of a read-back number that count; 0: `width`
  std::uint64_t limit = ~std::uint64_t{0};  // the largest value taken, read back or typed
  bool signedText = false;    // staged as a signed number of `width` bits ("-1" for all ones)
};
class DecimalConverter : public ValueConverter {
 public:
  constexpr explicit DecimalConverter(DecimalRules rules) : mRules(rules) {}
  std::string Text(std::span<const std::uint8_t> field) const override;
  // The staged number of the text (StagedNumberOf: no digits read as 0), its low `readBits`
  // bits; a number past the limit is not accepted.
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override;
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override;

 private:
  DecimalRules mRules;
};

// A switch: "Enabled" when every bit of the mask is set, else "Disabled". Either word (any case)
// sets or clears the mask's bits; any other text, the empty one included, is not accepted.
class SwitchConverter : public ValueConverter {
 public:
  constexpr explicit SwitchConverter(std::uint64_t mask) : mMask(mask) {}
  std::string Text(std::span<const std::uint8_t> field) const override;
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override;
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override;

 private:
  std::uint64_t mMask;
};

inline constexpr const char* kEnabledWord = "Enabled";
inline constexpr const char* kDisabledWord = "Disabled";

// A word for each value of the masked bits ({value, word}, the value as it stands in the field
// with the mask applied); the first row of a value gives its text, the first row of a word (any
// case) its value.
struct WordValue {
  std::uint64_t value;
  const char* word;
};
// The row of a word, ignoring case; null when none has it.
const WordValue* FindWord(std::span<const WordValue> words, std::string_view word);

struct WordRules {
  std::uint64_t mask;
  std::span<const WordValue> words;
  const char* otherText;  // the text of a value no row has
  // Read back, a text no row has: not accepted (false), or read as this value.
  std::optional<std::uint64_t> otherRead = std::nullopt;
};
class WordConverter : public ValueConverter {
 public:
  constexpr explicit WordConverter(WordRules rules) : mRules(rules) {}
  std::string Text(std::span<const std::uint8_t> field) const override;
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override;
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override;

 private:
  WordRules mRules;
};

// A text written for a field that has no value here ("NA" for a protocol the adapter cannot
// carry); never read back, never typed.
class FixedTextConverter : public ValueConverter {
 public:
  constexpr explicit FixedTextConverter(const char* text) : mText(text) {}
  std::string Text(std::span<const std::uint8_t>) const override { return mText; }
  bool Read(std::string_view, std::span<std::uint8_t>) const override { return false; }
  bool Parse(std::string_view, std::span<std::uint8_t>) const override { return false; }

 private:
  const char* mText;
};

}  // namespace skelder::cli::kit
