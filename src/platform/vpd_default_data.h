#pragma once
// Default VPD texts of the NVRAM tool: the fields it writes where an adapter's VPD is missing or
// damaged, and the built-in VPD text files of two OEM board kinds.

#include <array>
#include <cstdint>

#include "platform/product_data.h"

namespace skelder::product {

// The 10G family's default adapter name (38 characters) and its reference board's model name
// (11 characters).
inline constexpr const char kDefaultVpdProductName[] = "Brightwave 10 Gigabit Ethernet Adapter";
inline constexpr const char kDefaultVpdPartNumber[] = "BW57-REF-10";
static_assert(sizeof kDefaultVpdProductName - 1 == 38 && sizeof kDefaultVpdPartNumber - 1 == 11);

// Four lower-case hexadecimal digits of a vendor id.
constexpr std::array<char, 5> VendorIdText(std::uint32_t id) {
  std::array<char, 5> text{};
  for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = "0123456789abcdef"[(id >> (12 - 4 * i)) & 0xF];
  return text;
}

// The manufacturer id: the vendor id of the company whose adapter line this continues.
inline constexpr std::array<char, 5> kDefaultVpdManufacturerId = VendorIdText(kPelorinVendorId);

// Built-in VPD text files, one per OEM board kind, keyed by the board's subsystem vendor id.
// MN holds that id as four hexadecimal digits; SN and V4 are placeholders that the caller's
// serial number and V4 value replace.
struct OemDefaultVpd {
  std::uint32_t subsystem_vendor_id;
  const char* text;
};

inline constexpr OemDefaultVpd kOemDefaultVpds[] = {
    {kTovoSubsystemVendorId,
     "# Revision for future enhancements.Currently, only revision 1 is supported\n"
     "Revision = 1\n"
     "[REGION = VPD-R, 180]\n"
     "Product Name = Text, \"Tovo 10GbE 2P CNA\"\n"
     "PN = Text, \"TV-C210-2P\"\n"
     "EC = Text, \"A01\"\n"
     "MN = Text, \"1e3c\"\n"
     "V0 = Text, \"PW=12W;PCIE:Gen2 x8\"\n"
     "V1 = Text, \"CNA\"\n"
     "V2 = Text, \"T2\"\n"
     "V3 = Text, \"10G\"\n"
     "V5 = Text, \"01\"\n"
     "V6 = Text, \"A\"\n"
     "V7 = Text, \"TC210\"\n"
     "SN = Text, \"0000000000\"\n"
     "V4 = Text, \"000000000000\"\n"},
    {kVardenSubsystemVendorId,
     "# Revision for future enhancements.Currently, only revision 1 is supported\n"
     "Revision = 1\n"
     "[REGION = VPD-R, 180]\n"
     "Product Name = Text, \"Varden Dual Port 10Gb Converged Adapter\"\n"
     "PN = Text, \"VD-CA10-D2\"\n"
     "EC = Text, \"X02\"\n"
     "MN = Text, \"1b9d\"\n"
     "V0 = Text, \"PW=11W;PCIE:Gen2 x8\"\n"
     "V1 = Text, \"DP\"\n"
     "V2 = Text, \"CA\"\n"
     "V3 = Text, \"10G\"\n"
     "V5 = Text, \"02\"\n"
     "V6 = Text, \"B\"\n"
     "V7 = Text, \"VCA10\"\n"
     "SN = Text, \"0000000000\"\n"
     "V4 = Text, \"000000000000\"\n"},
};

}  // namespace skelder::product
