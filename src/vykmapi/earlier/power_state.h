#pragma once
// Whether an earlier-family function is up, and its PCI power state from its configuration
// space.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The configuration bytes a power-state test copies, and the most capabilities such a space
// can hold: a walk ends after that many, so a list that loops ends too.
inline constexpr std::size_t kPciConfigCopySize = 256;
inline constexpr unsigned kMaxPciCapabilities = 48;

// 1 when the copied configuration space names power state D0 in its power-management
// capability; 0 without the capability, for a list that loops or points outside the copy.
int PciConfigInD0(const std::uint8_t* config, std::size_t size);
// Reads configuration dwords 0 to 252 of the function (ReadPelrCfgReg) and tests them; 0 when a
// read fails.
int IsPciPmStateD0(AdapterRecord* rec);
// IsPciPmStateD0 for a function of nic_type 2, 4 or 5; 0 for every other type, without a
// request.
int IsDeviceInD0(AdapterRecord* rec);

// 1 up or online: the interface for nic_types 2, 4 and 5, the binding for an iSCSI child, the
// port state for an FCoE child; 0 for other records.
std::uint32_t IsDeviceUp(AdapterRecord* rec);
