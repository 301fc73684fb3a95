#pragma once
// Host-side views of an interface and of the host that the core asks for: its IPv6 address and
// gateway, whether its IPv4 address came from DHCP, the ESXi version, and a MAC text's bytes.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// 1 when an unexpired DHCP lease of `address` on `interface` exists, else 0.
int IsUsingDHCP(const char* interface, const char* address);
// 0 when an address was found, -1 otherwise.
int GetBestIPv6Addr(const char* interface, IPV6_ADDR_INFO* block);
int GetGatewayAddr6(const char* interface, IPV6_GATEWAY_INFO* out, const IPV6_ADDR_INFO* address);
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
