#pragma once
// A current-family adapter's firmware information: the running management firmware, the option
// ROM, configuration utility and init-hw images, the multi-image bundle, the external PHY
// firmware, the manufacturing data, the PLDM package and the VPD, from the NVM, the management
// firmware's public area and the driver (for the Lkp edition, the bundle and manufacturing data
// come as driver options).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

// The firmware tool's record: 58 for a bad NVM magic, 2 without an NVM directory, else 0 (every
// text that cannot be read stays as it was or empty).
std::uint32_t GetNUXXFwInfo(AdapterRecord* rec, NUXX_FW_INFO* info);
// The extended record by its version (2 to 5): identification's status, 58, 2, else 0.
std::uint32_t GetNUXXFwInfoEx(AdapterRecord* rec, NUXX_FW_INFO_EX* info);
