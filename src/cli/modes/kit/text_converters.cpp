#include "cli/modes/kit/text_converters.h"

#include <algorithm>
#include <array>

#include "cli/modes/kit/decimal_word.h"

namespace skelder::cli::kit {
namespace {

constexpr std::size_t kIpv4Bytes = 4;

// One number of a staged address as the staged files read it (ScanStagedNumber), from `at`:
// false when no digit follows; else its low 8 bits, `at` past its digits.
bool ScanStagedByte(std::string_view text, std::size_t& at, std::uint8_t& value) {
  std::uint64_t number = 0;
  if (!ScanStagedNumber(text, at, number)) return false;
  value = static_cast<std::uint8_t>(number);
  return true;
}

}  // namespace

std::string Ipv4Converter::Text(std::span<const std::uint8_t> field) const {
  std::string text;
  for (std::size_t i = 0; i < kIpv4Bytes; ++i) {
    if (i > 0) text += '.';
    text += std::to_string(i < field.size() ? field[i] : 0);
  }
  return text;
}

bool Ipv4Converter::Read(std::string_view text, std::span<std::uint8_t> field) const {
  std::size_t at = 0;
  for (std::size_t i = 0; i < kIpv4Bytes && i < field.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.') break;
      ++at;
    }
    std::uint8_t value = 0;
    if (!ScanStagedByte(text, at, value)) break;
    field[i] = value;
  }
  return true;
}

bool Ipv4Converter::Parse(std::string_view word, std::span<std::uint8_t> field) const {
  if (field.size() < kIpv4Bytes) return false;
  std::array<std::uint8_t, kIpv4Bytes> bytes{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < kIpv4Bytes; ++i) {
    if (i > 0) {
      if (at >= word.size() || word[at] != '.') return false;
      ++at;
    }
    std::uint64_t value = 0;
    if (!ReadDecimalDigits(word, at, 255, value)) return false;
    bytes[i] = static_cast<std::uint8_t>(value);
  }
  if (at != word.size()) return false;
  std::copy(bytes.begin(), bytes.end(), field.begin());
  return true;
}

std::string BoundedTextConverter::Text(std::span<const std::uint8_t> field) const {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

bool BoundedTextConverter::Read(std::string_view text, std::span<std::uint8_t> field) const {
  const std::size_t copied = std::min(text.size(), field.size());
  std::copy_n(text.begin(), copied, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(copied), field.end(), std::uint8_t{0});
  return true;
}

bool BoundedTextConverter::Parse(std::string_view word, std::span<std::uint8_t> field) const {
  if (word.size() > mLimit || word.size() > field.size()) return false;
  return Read(word, field);
}

std::string MaskedSecret(std::span<const std::uint8_t> field) {
  return !field.empty() && field[0] != 0 ? "********" : "";
}

}  // namespace skelder::cli::kit
