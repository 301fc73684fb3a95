#pragma once
// The earlier families' chip access that the raw-access entries call: registers, memory and PCI
// configuration (register_access.h), NVRAM bytes (nvram_access.h), PHY registers
// (phy_access.h), and the 10G family's external PHY firmware download.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/legacy/ext_phy_fw.h"
#include "vykmapi/legacy/nvram_access.h"
#include "vykmapi/legacy/phy_access.h"
#include "vykmapi/legacy/register_access.h"
