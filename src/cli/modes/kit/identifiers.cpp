#include "cli/modes/kit/identifiers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>

#include "objects/base/compare_no_case.h"

namespace skelder::cli::kit {

std::string VmnicNameOf(const std::string& description) { return std::string(VmnicNameIn(description)); }

std::string_view VmnicNameIn(std::string_view description) {
  const std::string_view text = description.substr(0, kDescriptionLimit);
  const std::size_t open = text.rfind('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  return text.substr(open + 1, close - open - 1).substr(0, kVmnicNameLimit);
}

std::string MacTextWithColons(const std::string& digits) {
  std::string out;
  SetMacTextWithColons(out, digits);
  return out;
}

void SetMacTextWithColons(std::string& out, std::string_view digits) {
  const std::string_view text = digits.substr(0, kVmnicNameLimit);
  char made[18];
  if (text.size() >= 12) {
    // Six whole pairs (what a MAC text always is).
    for (std::size_t pair = 0; pair < 6; ++pair) {
      made[3 * pair] = text[2 * pair];
      made[3 * pair + 1] = text[2 * pair + 1];
      if (pair < 5) made[3 * pair + 2] = ':';
    }
    out.clear();  // then appended: a plainer copy than an assignment
    out.append(made, 17);
    return;
  }
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    made[length++] = text[i];
    if (i % 2 == 1) made[length++] = ':';
  }
  out.clear();
  out.append(made, length);
}

std::string HexBytes(std::span<const std::uint8_t> bytes, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02hhX", bytes[i]);
    if (i != 0) out += separator;
    out += pair;
  }
  return out;
}

std::string Ipv4Text(std::span<const std::uint8_t, 4> bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "%hhu.%hhu.%hhu.%hhu", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}


std::string PciAddressText(std::uint32_t segment, std::uint32_t bus, std::uint32_t device, std::uint32_t function) {
  std::string text;
  text.reserve(24);
  SetPciAddressText(text, segment, bus, device, function);
  return text;
}

namespace {

// `value` in lower-case hexadecimal at `at`, zeros before it up to `width` digits; the end.
char* PutHex(char* at, std::uint32_t value, std::size_t width) {
  const std::size_t digits = value == 0 ? 1 : (static_cast<std::size_t>(std::bit_width(value)) + 3) / 4;
  const std::size_t count = std::max(digits, width);
  for (std::size_t i = count; i-- > 0; value >>= 4) at[i] = "0123456789abcdef"[value & 0xF];
  return at + count;
}

}  // namespace

void SetPciAddressText(std::string& out, std::uint32_t segment, std::uint32_t bus, std::uint32_t device,
                       std::uint32_t function) {
  // "%04x:%02x:%02x.%u", without the formatter: the lists write one per function.
  if (segment <= 0xFFFF && bus <= 0xFF && device <= 0xFF && function <= 9) {
    // Each part in its least width (what every function's address is): twelve characters.
    constexpr const char* kHex = "0123456789abcdef";
    const char text[12] = {kHex[segment >> 12],       kHex[(segment >> 8) & 0xF], kHex[(segment >> 4) & 0xF],
                           kHex[segment & 0xF],       ':',                        kHex[bus >> 4],
                           kHex[bus & 0xF],           ':',                        kHex[device >> 4],
                           kHex[device & 0xF],        '.',                        static_cast<char>('0' + function)};
    out.clear();
    out.append(text, sizeof text);
    return;
  }
  char text[40];
  char* at = PutHex(text, segment, 4);
  *at++ = ':';
  at = PutHex(at, bus, 2);
  *at++ = ':';
  at = PutHex(at, device, 2);
  *at++ = '.';
  at = std::to_chars(at, text + sizeof text, function).ptr;
  out.clear();
  out.append(text, static_cast<std::size_t>(at - text));
}

bool SameIdentifier(const std::string& typed, const std::string& formatted) {
  return objects::CompareNoCase(typed, formatted.c_str()) == 0;
}

std::string KeywordPart(const std::string& word, std::string* rest) {
  std::size_t end = 0;
  while (end < word.size() && end < 15 && word[end] != '_' && word[end] != '\'') ++end;
  if (rest != nullptr) *rest = word.substr(end < word.size() ? end + 1 : end);
  return word.substr(0, end);
}

const char* TextOfValue(std::span<const ValueText> rows, std::uint64_t value, const char* otherwise) {
  for (const ValueText& row : rows) {
    if (row.value == value) return row.text;
  }
  return otherwise;
}

}  // namespace skelder::cli::kit
