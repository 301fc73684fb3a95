#pragma once
// The earlier families' chip access that the raw-access entries call: registers, memory and PCI
// configuration (register_access.h), NVRAM bytes (nvram_access.h), PHY registers
// (phy_access.h), and the 10G family's external PHY firmware download.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/legacy/nvram_access.h"
#include "vykmapi/legacy/phy_access.h"
#include "vykmapi/legacy/register_access.h"

// External PHY firmware download of a 10G function: 36 for now.
std::uint32_t WriteTzraPhyFw(AdapterRecord* rec, const std::uint8_t* image, std::uint32_t length);
