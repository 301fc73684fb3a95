#pragma once
// Identifier and value texts the command modes print and read back, each made one way: the
// vmnic name inside a function's description, MAC texts with colons, byte runs in hexadecimal,
// IPv4 addresses, PCI addresses; the case-blind comparison of identifiers; the keyword part of
// a typed identifier; counters the lower layers failed to deliver (all bits set) shown as 0; and
// {value, text} tables with their default.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace skelder::cli::kit {

// Longest description searched for the vmnic name, and the longest name kept.
inline constexpr std::size_t kDescriptionLimit = 255;
inline constexpr std::size_t kVmnicNameLimit = 31;

// The text strictly between the last "(" and the last ")" of the description (its first 255
// characters), cut to 31 characters; empty when either is missing or the ")" comes first.
std::string VmnicNameOf(const std::string& description);
// The same name, as a part of `description`.
std::string_view VmnicNameIn(std::string_view description);

// Twelve hexadecimal digits as six pairs joined by ':' (the first 31 characters of the text
// count; a shorter text ends after its last character and the colon that follows a pair).
std::string MacTextWithColons(const std::string& digits);
// The same text, made in `out` (which keeps its room).
void SetMacTextWithColons(std::string& out, std::string_view digits);

// Each byte as "%02hhX", joined by `separator`.
std::string HexBytes(std::span<const std::uint8_t> bytes, const char* separator);
// "%hhu.%hhu.%hhu.%hhu".
std::string Ipv4Text(std::span<const std::uint8_t, 4> bytes);
// "%04x:%02x:%02x.%d".
std::string PciAddressText(std::uint32_t segment, std::uint32_t bus, std::uint32_t device, std::uint32_t function);
// The same text, made in `out` (which keeps its room).
void SetPciAddressText(std::string& out, std::uint32_t segment, std::uint32_t bus, std::uint32_t device,
                       std::uint32_t function);

// Identifiers and command words compare without regard to ASCII case.
bool SameIdentifier(const std::string& typed, const std::string& formatted);

// The keyword part at the start of a typed identifier: at most 15 characters, ending at the
// first '_' or apostrophe. `rest` is what follows the keyword and its separator.
std::string KeywordPart(const std::string& word, std::string* rest = nullptr);

// A counter with all its bits set was not delivered: shown as 0.
constexpr std::uint64_t CounterValue(std::uint64_t value) { return value == ~std::uint64_t{0} ? 0 : value; }
constexpr std::uint64_t CounterValue(std::uint32_t value) { return value == ~std::uint32_t{0} ? 0 : value; }

// Link speed in kbit/s to Mbit/s; 0xFFFFFFFF (no link or no driver) gives 0.
constexpr std::uint32_t SpeedMbps(std::uint32_t kbps) { return kbps == 0xFFFFFFFFu ? 0 : kbps / 1000; }

struct ValueText {
  std::uint64_t value;
  const char* text;
};
// The text of the first row with the value, else `otherwise`.
const char* TextOfValue(std::span<const ValueText> rows, std::uint64_t value, const char* otherwise = "Unknown");

}  // namespace skelder::cli::kit
