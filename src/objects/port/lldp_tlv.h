#pragma once
// The LLDP neighbour's chassis-id and port-id TLVs as the driver reports them: an area of
// big-endian 32-bit words holding the TLV header (type in the upper 7 bits, length in the lower
// 9), the subtype and the identifier. Lengths are bounded by the area.

#include <cstdint>
#include <span>
#include <string>

namespace skelder::objects {

inline constexpr std::uint32_t kLldpChassisIdTlv = 1;
inline constexpr std::uint32_t kLldpPortIdTlv = 2;

// The identifier text of a chassis-id (type 1) or port-id (type 2) TLV; empty for another
// type, an unknown subtype or an identifier too short for its subtype.
std::string GetRemoteChassisID(std::span<const std::uint8_t> area);
std::string GetRemotePortID(std::span<const std::uint8_t> area);

}  // namespace skelder::objects
