#pragma once
// Adapter records of the partition-mode tests: the family, the port count and the four PCI ids
// the board predicates compare (by default the current family's two-port Lka board).

#include <cstdint>

#include "objects/adapter/dv_physical_adapter.h"

namespace skelder::cli::testing {

inline objects::DvPhyAdapterInfo Adapter(std::uint32_t nicType, std::uint32_t ports,
                                         std::uint32_t subsystemVendor = 0x1C5B, std::uint32_t subsystem = 0x0101,
                                         std::uint32_t device = 0x8070, std::uint32_t vendor = 0x1C5B) {
  objects::DvPhyAdapterInfo info;
  info.nic_type = nicType;
  info.max_phy_ports = ports;
  info.vendor_id = vendor;
  info.device_id = device;
  info.subsystem_vendor_id = subsystemVendor;
  info.subsystem_id = subsystem;
  return info;
}

}  // namespace skelder::cli::testing
