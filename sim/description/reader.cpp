#include "sim/description/reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

namespace skelder::sim {

const char* TypeName(const Document& value) {
  switch (value.type()) {
    case Document::value_t::null: return "null";
    case Document::value_t::object: return "an object";
    case Document::value_t::array: return "an array";
    case Document::value_t::string: return "a string";
    case Document::value_t::boolean: return "a boolean";
    case Document::value_t::number_integer:
    case Document::value_t::number_unsigned: return "an integer";
    case Document::value_t::number_float: return "a fractional number";
    default: return "an unsupported value";
  }
}

namespace {

// The number of a text "0x1c5b" / "42" within `max`; false when it is none (ReadUnsigned says why).
bool UnsignedText(const std::string& text, std::uint64_t max, std::uint64_t* n) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  *n = std::strtoull(text.c_str(), &end, 0);
  return errno == 0 && *end == '\0' && *n <= max;
}

// The address of a text "00:0e:1e:00:00:01" or "000e1e000001"; false when it is none.
bool MacText(const std::string& text, std::array<std::uint8_t, 6>* mac) {
  std::size_t digits = 0;
  for (char c : text) {
    if (c == ':' || c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)) || digits == 12) return false;
    const int nibble = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
    (*mac)[digits / 2] = static_cast<std::uint8_t>((digits % 2 == 0 ? 0 : (*mac)[digits / 2] << 4) | nibble);
    ++digits;
  }
  return digits == 12;
}

}  // namespace

std::uint64_t ReadUnsigned(const Document& value, const std::string& path, std::uint64_t max) {
  std::uint64_t n = 0;
  if (value.is_number_unsigned()) {
    n = value.get<std::uint64_t>();
  } else if (value.is_number_integer()) {
    if (value.get<std::int64_t>() < 0) throw DescriptionError(path, "expected a number of 0 or more");
    n = value.get<std::uint64_t>();
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (!UnsignedText(text, std::numeric_limits<std::uint64_t>::max(), &n)) {
      throw DescriptionError(path, "expected a number, got the text \"" + text + "\"");
    }
  } else {
    throw DescriptionError(path, std::string("expected a number, got ") + TypeName(value));
  }
  if (n > max) throw DescriptionError(path, "number " + std::to_string(n) + " is above " + std::to_string(max));
  return n;
}

std::array<std::uint8_t, 6> ReadMac(const Document& value, const std::string& path) {
  if (!value.is_string()) throw DescriptionError(path, std::string("expected a MAC address text, got ") + TypeName(value));
  std::array<std::uint8_t, 6> mac{};
  if (!MacText(value.get_ref<const std::string&>(), &mac)) {
    throw DescriptionError(path, "expected a MAC address such as \"00:0e:1e:00:00:01\"");
  }
  return mac;
}

std::vector<std::uint8_t> ReadHexBytes(const Document& value, const std::string& path) {
  if (!value.is_string()) throw DescriptionError(path, std::string("expected hexadecimal bytes, got ") + TypeName(value));
  std::string digits;
  for (char c : value.get_ref<const std::string&>()) {
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw DescriptionError(path, "expected hexadecimal bytes");
    digits += c;
  }
  if (digits.size() % 2 != 0) throw DescriptionError(path, "expected an even number of hexadecimal digits");
  std::vector<std::uint8_t> bytes(digits.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(std::strtoul(digits.substr(2 * i, 2).c_str(), nullptr, 16));
  }
  return bytes;
}

ObjectReader::ObjectReader(const Document& value, std::string path) : value_(value), path_(std::move(path)) {
  if (!value_.is_object()) throw DescriptionError(path_, std::string("expected an object, got ") + TypeName(value_));
  MarkKeys();
}

ObjectReader::ObjectReader(const Document& value, const ObjectReader& parent, std::string_view key,
                           std::size_t index)
    : value_(value), parent_(&parent), key_(key), index_(index) {
  if (!value_.is_object()) throw DescriptionError(path(), std::string("expected an object, got ") + TypeName(value_));
  MarkKeys();
}

ObjectReader::ObjectReader(const Document& value, const ObjectReader* parent, std::string_view key)
    : value_(value), parent_(parent), key_(key) {
  if (!value_.is_object()) throw DescriptionError(path(), std::string("expected an object, got ") + TypeName(value_));
  MarkKeys();
}

void ObjectReader::MarkKeys() {
  for (auto it = value_.begin(); it != value_.end(); ++it) key_marks_ |= KeyMark(it.key());
}

std::uint64_t ObjectReader::KeyMark(std::string_view key) {
  const unsigned first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  return std::uint64_t{1} << ((key.size() * 7 + first) & 63);
}

std::string ObjectReader::path() const {
  if (parent_ == nullptr) return path_;
  std::string p = parent_->PathOf(key_);
  if (index_ != kNoIndex) {
    p += '[';
    p += std::to_string(index_);
    p += ']';
  }
  return p;
}

std::string ObjectReader::PathOf(std::string_view key) const {
  std::string p = path();
  if (!p.empty()) p += '.';
  p += key;
  return p;
}

bool ObjectReader::Has(std::string_view key) const { return MayHave(key) && value_.contains(key); }

void ObjectReader::Fail(std::string_view key, const std::string& what) const { throw DescriptionError(PathOf(key), what); }

const Document* ObjectReader::Use(std::string_view key) {
  if (!MayHave(key)) return nullptr;
  auto it = value_.find(key);
  if (it == value_.end()) return nullptr;
  if (used_count_ < kInlineKeys) {
    used_[used_count_++] = &it.key();
  } else {
    more_used_.push_back(&it.key());
  }
  return &*it;
}

std::uint64_t ObjectReader::Unsigned(std::string_view key, std::uint64_t max, std::optional<std::uint64_t> fallback) {
  const Document* v = Use(key);
  if (v == nullptr) {
    if (!fallback) Fail(key, "is required");
    return *fallback;
  }
  // A number in range needs no path; only a refusal takes the full reading, which names it.
  if (v->is_number_unsigned() && v->get<std::uint64_t>() <= max) return v->get<std::uint64_t>();
  std::uint64_t n = 0;
  if (v->is_string() && UnsignedText(v->get_ref<const std::string&>(), max, &n)) return n;
  return ReadUnsigned(*v, PathOf(key), max);
}

std::uint32_t ObjectReader::U32(std::string_view key, std::optional<std::uint32_t> fallback) {
  return static_cast<std::uint32_t>(Unsigned(key, std::numeric_limits<std::uint32_t>::max(), fallback));
}

std::uint16_t ObjectReader::U16(std::string_view key, std::optional<std::uint16_t> fallback) {
  return static_cast<std::uint16_t>(Unsigned(key, std::numeric_limits<std::uint16_t>::max(), fallback));
}

std::uint8_t ObjectReader::U8(std::string_view key, std::optional<std::uint8_t> fallback) {
  return static_cast<std::uint8_t>(Unsigned(key, std::numeric_limits<std::uint8_t>::max(), fallback));
}

std::int64_t ObjectReader::I64(std::string_view key, std::optional<std::int64_t> fallback) {
  const Document* v = Use(key);
  if (v == nullptr) {
    if (!fallback) Fail(key, "is required");
    return *fallback;
  }
  if (!v->is_number_integer()) Fail(key, std::string("expected an integer, got ") + TypeName(*v));
  return v->get<std::int64_t>();
}

bool ObjectReader::Bool(std::string_view key, std::optional<bool> fallback) {
  const Document* v = Use(key);
  if (v == nullptr) {
    if (!fallback) Fail(key, "is required");
    return *fallback;
  }
  if (!v->is_boolean()) Fail(key, std::string("expected true or false, got ") + TypeName(*v));
  return v->get<bool>();
}

std::string ObjectReader::String(std::string_view key, std::optional<std::string> fallback) {
  const Document* v = Use(key);
  if (v == nullptr) {
    if (!fallback) Fail(key, "is required");
    return std::move(*fallback);
  }
  if (!v->is_string()) Fail(key, std::string("expected a string, got ") + TypeName(*v));
  return v->get<std::string>();
}

std::string ObjectReader::Word(std::string_view key, std::initializer_list<std::string_view> words,
                               std::optional<std::string> fallback) {
  std::string value = String(key, std::move(fallback));
  if (std::find(words.begin(), words.end(), value) != words.end()) return value;
  std::string list;
  for (std::string_view w : words) {
    if (!list.empty()) list += ", ";
    list += '"';
    list += w;
    list += '"';
  }
  Fail(key, "\"" + value + "\" is not one of " + list);
}

std::optional<ObjectReader> ObjectReader::Object(std::string_view key) {
  const Document* v = Use(key);
  if (v == nullptr) return std::nullopt;
  // The document's own key lives as long as the reader.
  const std::string& own = more_used_.empty() ? *used_[used_count_ - 1] : *more_used_.back();
  return ObjectReader(*v, this, own);
}

const Document* ObjectReader::Array(std::string_view key) {
  const Document* v = Use(key);
  if (v != nullptr && !v->is_array()) Fail(key, std::string("expected an array, got ") + TypeName(*v));
  return v;
}

const Document* ObjectReader::Value(std::string_view key) { return Use(key); }

std::optional<std::array<std::uint8_t, 6>> ObjectReader::Mac(std::string_view key) {
  const Document* v = Use(key);
  if (v == nullptr) return std::nullopt;
  std::array<std::uint8_t, 6> mac{};
  if (v->is_string() && MacText(v->get_ref<const std::string&>(), &mac)) return mac;
  return ReadMac(*v, PathOf(key));
}

void ObjectReader::Finish() const {
  const auto inline_end = used_.begin() + static_cast<std::ptrdiff_t>(used_count_);
  for (auto it = value_.begin(); it != value_.end(); ++it) {
    const std::string* key = &it.key();
    if (std::find(used_.begin(), inline_end, key) == inline_end &&
        std::find(more_used_.begin(), more_used_.end(), key) == more_used_.end()) {
      throw DescriptionError(PathOf(it.key()), "unknown key");
    }
  }
}

}  // namespace skelder::sim
