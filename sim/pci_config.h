#pragma once
// The PCI configuration space of a simulated function: standard header, a power-management
// capability and a PCI Express capability whose link control and status dword sits at 0x80 for
// device ids 0x80xx/0x81xx and at 0xBC otherwise.

#include <array>
#include <cstdint>

#include "sim/host.h"

namespace skelder::sim {

std::array<std::uint8_t, 256> ConfigSpace(const Function& fn);
// The dword at `offset` (rounded down to a multiple of 4; 0 beyond 252).
std::uint32_t ConfigDword(const Function& fn, std::uint32_t offset);
// The PCIe link speed code and lane count that functions report unless described
// (kPcieSpeedCode, kPcieWidth) are in host.h.

}  // namespace skelder::sim
