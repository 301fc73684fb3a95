#pragma once
// The current family's DCBX mode kept in the NVM configuration.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/core/dcb_nvram_cfg.h"

// The mode (0 to 3) of record version 1 from the NVM's NVM_CFG1: 54 for another version, 5 for
// a stored mode above 3.
std::uint32_t GetNUXXDDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg);
// Stores the mode: 201 (it takes effect after a reboot); 5 above 3, 54, 98 and 8 as the other
// NVM_CFG1 writers.
std::uint32_t SetNUXXDDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg);
