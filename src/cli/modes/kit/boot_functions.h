#pragma once
// The boot functions of a port, as the storage boot modes change them: a function's boot-agent
// settings are addressed by its PCI location (the port's domain, bus and device, and the
// function number), and a function found by its partition's personality in the adapter's
// partition record.

#include <cstdint>
#include <optional>

#include "objects/port/dv_physical_port.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli::kit {

// A boot-agent record that selects function `function` of the port's PCI device.
objects::DvBootCfgInfo BootCfgOfFunction(const objects::DvPhyPortInfo& portInfo, std::uint32_t function);

// Sets the boot protocol of that function to none: the settings are read, and written back with
// protocol 0 only when the read succeeded and the protocol was another one. A failed read or
// write is traced and changes nothing else. True when the settings were written.
bool ClearBootProtocol(objects::DvPhysicalPort& port, const objects::DvPhyPortInfo& portInfo,
                       std::uint32_t function, const char* owner);

// The first of the sixteen partition entries that belongs to the port (entry i belongs to port
// i modulo the adapter's port count) and whose personality flags hold `personality`; none when
// no entry does or the adapter reports no ports (nothing divides by 0).
std::optional<std::uint32_t> FirstPartitionOfPort(const NUXX_NIC_PART_CFG& parts, std::uint32_t portCount,
                                                  std::uint32_t portIndex, std::uint8_t personality);

}  // namespace skelder::cli::kit
