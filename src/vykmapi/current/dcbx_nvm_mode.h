#pragma once
// The current family's DCBX mode kept in the NVM configuration.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/param_values.h"

// The mode (0 to 3) of record version 1: 36 (the NVM configuration image is not read yet).
std::uint32_t GetNUXXDDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg);
// Stores the mode (201 on success, takes effect after a reboot): 36 (not built yet).
std::uint32_t SetNUXXDDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg);
