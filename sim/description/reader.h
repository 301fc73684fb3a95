#pragma once
// Strict reading of the host description. Every value is read through an ObjectReader, which
// knows its JSON path; a missing required key, a value of the wrong type or range, or a key that
// no reader asked for (Finish) throws DescriptionError naming the path and what is wrong. The
// loader turns that into its refusal; nothing is half loaded.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/description/document.h"

namespace skelder::sim {

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(std::string path, const std::string& what)
      : std::runtime_error(what), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class ObjectReader {
 public:
  // Throws when `value` is not an object.
  ObjectReader(const Document& value, std::string path);
  // Item `index` of the array `key` of `parent`; its path is made only when asked for, so the
  // parent outlives it and `key` is a literal or a key of the document.
  ObjectReader(const Document& value, const ObjectReader& parent, std::string_view key, std::size_t index);

  std::string path() const;
  std::string PathOf(std::string_view key) const;
  bool Has(std::string_view key) const;

  // Unsigned numbers are JSON numbers or texts "0x1c5b" / "42"; the range is checked.
  std::uint64_t Unsigned(std::string_view key, std::uint64_t max, std::optional<std::uint64_t> fallback);
  std::uint32_t U32(std::string_view key, std::optional<std::uint32_t> fallback = std::nullopt);
  std::uint16_t U16(std::string_view key, std::optional<std::uint16_t> fallback = std::nullopt);
  std::uint8_t U8(std::string_view key, std::optional<std::uint8_t> fallback = std::nullopt);
  std::int64_t I64(std::string_view key, std::optional<std::int64_t> fallback = std::nullopt);
  bool Bool(std::string_view key, std::optional<bool> fallback = std::nullopt);
  std::string String(std::string_view key, std::optional<std::string> fallback = std::nullopt);
  // One of the given words.
  std::string Word(std::string_view key, std::initializer_list<std::string_view> words,
                   std::optional<std::string> fallback = std::nullopt);

  // Sub-objects and arrays; null when the key is absent. A sub-object's reader takes its path
  // from this one when asked for it: it does not outlive this reader.
  std::optional<ObjectReader> Object(std::string_view key);
  const Document* Array(std::string_view key);
  // The value itself (any type); null when absent.
  const Document* Value(std::string_view key);
  // A MAC address (as ReadMac reads it); none when absent.
  std::optional<std::array<std::uint8_t, 6>> Mac(std::string_view key);

  // Throws on the first key that no getter read.
  void Finish() const;

  [[noreturn]] void Fail(std::string_view key, const std::string& what) const;

 private:
  static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
  // A sub-object `key` of `parent`.
  ObjectReader(const Document& value, const ObjectReader* parent, std::string_view key);

  const Document* Use(std::string_view key);
  // A mark of a key's length and first byte, one of 64: a key whose mark the object lacks is
  // not in it, and is known absent without a look-up.
  static std::uint64_t KeyMark(std::string_view key);
  void MarkKeys();
  bool MayHave(std::string_view key) const { return (key_marks_ & KeyMark(key)) != 0; }

  const Document& value_;
  // The path: the parent's, then `key_` and `index_` when there is a parent; else `path_`.
  const ObjectReader* parent_ = nullptr;
  std::string_view key_;
  std::size_t index_ = kNoIndex;
  std::string path_;
  std::uint64_t key_marks_ = 0;  // the marks of the object's keys
  // The keys read, as the object holds them (the same key object every time it is found); the
  // first ones without an allocation.
  static constexpr std::size_t kInlineKeys = 12;
  std::array<const std::string*, kInlineKeys> used_{};
  std::size_t used_count_ = 0;
  std::vector<const std::string*> more_used_;
};

// An unsigned number read from a JSON value (number or text); throws with `path`.
std::uint64_t ReadUnsigned(const Document& value, const std::string& path, std::uint64_t max);
// "00:0e:1e:00:00:01" or "000e1e000001".
std::array<std::uint8_t, 6> ReadMac(const Document& value, const std::string& path);
// Hexadecimal bytes ("00ff10", blanks allowed).
std::vector<std::uint8_t> ReadHexBytes(const Document& value, const std::string& path);
// The JSON type name for messages.
const char* TypeName(const Document& value);

}  // namespace skelder::sim
