#pragma once
// The earlier families' chip access that the raw-access entries call: registers, memory and PCI
// configuration (register_access.h), NVRAM bytes (nvram_access.h), PHY registers
// (phy_access.h). The 10G family's external PHY firmware download is in ten_gig/ext_phy_fw.h.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/phy_access.h"
#include "vykmapi/earlier/register_access.h"
