#pragma once
// The codes the port records carry in place of the drivers' values.

#include <cstddef>

#include "storage/types.h"

namespace skelder::storage {

// PCIe speed (pci_bus_speed numbering) as 25, 50 or 80; any other 0.
u32 pcie_speed_code(u32 speed);
// PCIe width in lanes (1, 2, 4, 8, 16, 32) as 3, 4, 5, 6, 8, 9; any other 0.
u32 pcie_width_code(u32 lanes);
// Port speed in Mb/s as its speed bit (10000 0x8 ... 100000 0x400); any other 0.
u32 port_speed_code(u32 mbps);
// The iSCSI driver's port state: 0 down (4), 1 up (8), else unknown (0x80000000).
u32 iscsi_port_state(u32 state);
// The FC port state of a management-channel port: online (2) up, link down (7) down, else unknown.
u32 fc_port_state(u32 state);
inline constexpr u32 kMediaType = 4;

// The management firmware version as "%02d.%02d.%02d.%02d" of its bytes from the most
// significant down, zero-filled into a field of `size` bytes.
void mfw_version_text(u32 version, u8* field, std::size_t size);

// A 64-bit name (WWN) as 8 bytes, most significant first.
void name_bytes(u64 name, u8* out);

}  // namespace skelder::storage
