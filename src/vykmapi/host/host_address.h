#pragma once
// Host-side views of an interface and of the host that the core asks for: its IPv6 address and
// gateway, whether its IPv4 address came from DHCP, the ESXi version, and a MAC text's bytes.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Byte offsets in the IPv6 address block (IPV6_ADDR_INFO); words in host order.
inline constexpr std::size_t kIpv6Found = 0;         // u32: 1 when an address was chosen
inline constexpr std::size_t kIpv6Family = 8;        // u16: AF_INET6
inline constexpr std::size_t kIpv6Address = 16;      // u8[16], network order
inline constexpr std::size_t kIpv6Prefix = 36;       // u8
inline constexpr std::size_t kIpv6LeaseOrigin = 72;  // u32 twice: 3 when a DHCPv6 lease was found
inline constexpr std::size_t kIpv6State = 80;        // u32: 0 to 4, from the address flags
inline constexpr std::size_t kIpv6ValidLifetime = 84;
inline constexpr std::size_t kIpv6PreferredLifetime = 88;
inline constexpr std::size_t kIpv6RebindTime = 92;
// Byte offsets in the IPv6 gateway block (IPV6_GATEWAY_INFO).
inline constexpr std::size_t kGateway6Found = 0;    // u32
inline constexpr std::size_t kGateway6Family = 4;   // u16
inline constexpr std::size_t kGateway6Address = 12; // u8[16], network order

// 1 when an unexpired DHCP lease of `address` on `interface` exists, else 0 (also for an
// interface name other than letters, digits, '_', '.' and '-').
int IsUsingDHCP(const char* interface, const char* address);
// The interface's best IPv6 address from /proc/net/if_inet6, with the times of its DHCPv6
// lease: 0 when an address was found, -1 otherwise.
int GetBestIPv6Addr(const char* interface, IPV6_ADDR_INFO* block);
// The next hop of the interface's gateway route with the shortest destination prefix, inside
// the prefix of `address`: 0 when found, -1 otherwise.
int GetGatewayAddr6(const char* interface, IPV6_GATEWAY_INFO* out, const IPV6_ADDR_INFO* address);
// `address` with every bit after the first `prefix` bits cleared.
void MaskIpv6Prefix(const std::uint8_t address[16], std::uint8_t prefix, std::uint8_t out[16]);
// "product-version = %d.%d.%d" of "/etc/vmware/ft-vmk-version", else the kernel release;
// 0, or -1 when even the kernel release cannot be read. Outputs written only when three numbers
// were found.
int GetVmwareEsxiVersion(std::uint32_t* major, std::uint32_t* minor, std::uint32_t* update);
// Pairs of hex digits to bytes, a zero byte after the last.
void hex_str_to_bytes(const char* text, std::uint8_t* out);
// The interface's IPv4 address and mask texts, and its gateway text: the host gives none; both
// answer 235 and write nothing.
std::uint32_t GetIfIpAndMask(const char* interface, char* address, char* mask);
std::uint32_t GetIfGateway(const char* interface, char* gateway);
// The value of `key` in a file of "key<separator>value" lines (leading white space skipped,
// empty lines and "#" lines skipped; the key ends at the separator or at white space, the value
// after white space runs to white space or "#"), cut to `size` bytes with its terminator.
// 1 found, 0 not found, -1 a null argument, -2 the file does not open.
int GetKeyValueFromFile(const char* path, const char* key, char* value, std::size_t size, char separator);
