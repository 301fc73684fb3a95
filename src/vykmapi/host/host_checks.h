#pragma once
// Checks of an interface in the host's own files: DHCP in its network scripts, a VLAN interface,
// a default route through it, and whether it is a PCI network device.

#include <cstdint>

int IsDHCP(const char* interface);
int isVnic(const char* interface);
int checkGatewayRoute(const char* interface);
std::uint32_t IsPciNetDevice(const char* interface, std::uint32_t* answer);
