#pragma once
// A field of bytes staged as groups of two upper-case hexadecimal digits joined by one separator:
// a world wide name ("20-00-00-0E-1E-00-00-01": eight groups and "-"), a MAC address (six and
// ":"), an IPv6 address (sixteen and ":"). The field is the bytes in order, the first group the
// first byte.
// - Text: every byte as "%02X", joined by the separator.
// - Read (a staged text, as the staged files always read it): the groups are taken in order, each
//   one or two hexadecimal digits of either case, a separator before every group but the first;
//   the scan stops at the first group that does not match, and the bytes from there on keep their
//   values. Always accepted.
// - Parse (a typed word): exactly the field's number of groups of one or two digits (two each
//   for a world wide name, typed as the record's form) with the separator between them and
//   nothing else, which Read gives back whole; anything else is refused and the field keeps its
//   value.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/modes/kit/value_converters.h"

namespace skelder::cli::kit {

class HexGroupsConverter : public ValueConverter {
 public:
  constexpr explicit HexGroupsConverter(char separator, bool typedPairs = false)
      : mSeparator(separator), mTypedPairs(typedPairs) {}
  std::string Text(std::span<const std::uint8_t> field) const override;
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override;
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override;

 private:
  char mSeparator;
  bool mTypedPairs;
};

// The converters of the common forms.
inline const HexGroupsConverter kWwnText{'-', true};
inline const HexGroupsConverter kColonHexText{':'};

}  // namespace skelder::cli::kit
