#pragma once
// Converters of the boot modes' address and text fields, and the mask of a secret.
// - An IPv4 address (kIpv4Text): four bytes staged as "%hhu.%hhu.%hhu.%hhu", the first stored byte
//   first. Read (a staged text) scans the numbers as the staged files always read them (each one
//   strtoul's number of its digits, a sign allowed, kept to its low 8 bits), stopping at the first
//   character that does not fit: the bytes matched before it are stored, the others keep their
//   values; always accepted. Parse (a typed word) takes exactly four numbers of decimal digits,
//   each at most 255, joined by ".", and nothing else, which Read gives back whole.
// - An IPv6 address (kIpv6Text): sixteen bytes as two-digit hexadecimal groups joined by ":"
//   (hex_groups_converter.h), the form the staged files keep ("FE:80:00:...:01").
// - A text field of fixed size (BoundedTextConverter): the bytes up to the first NUL, or the
//   whole field when it holds none. Read copies at most the field's size of the text's bytes and
//   fills the rest of the field with NUL bytes (a text as long as the field has no terminator);
//   always accepted. Parse takes a word of at most the option's limit and the field's size (the
//   empty word too) and refuses a longer one, the field keeping its value.
// A secret (a CHAP secret) is staged by a BoundedTextConverter like any text, but never shown or
// traced: MaskedSecret is what an answer shows of it.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "cli/modes/kit/hex_groups_converter.h"
#include "cli/modes/kit/value_converters.h"

namespace skelder::cli::kit {

class Ipv4Converter : public ValueConverter {
 public:
  std::string Text(std::span<const std::uint8_t> field) const override;
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override;
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override;
};

inline const Ipv4Converter kIpv4Text;
inline const HexGroupsConverter& kIpv6Text = kColonHexText;

class BoundedTextConverter : public ValueConverter {
 public:
  constexpr explicit BoundedTextConverter(std::size_t limit = std::numeric_limits<std::size_t>::max())
      : mLimit(limit) {}
  std::string Text(std::span<const std::uint8_t> field) const override;
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override;
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override;

 private:
  std::size_t mLimit;
};

// A text field read up to the limit of its field (staged files' text keys).
inline const BoundedTextConverter kFieldText;

// What an answer shows of a secret field: eight asterisks when it holds a secret (its first byte
// is not NUL), else nothing; the same whatever the secret's length.
std::string MaskedSecret(std::span<const std::uint8_t> field);

}  // namespace skelder::cli::kit
