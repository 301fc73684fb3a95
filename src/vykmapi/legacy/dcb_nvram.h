#pragma once
// The DCBX switch of the 10G family's NVRAM port feature configuration.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/param_values.h"

// The mode (1 DCBX on) of the port: 36 (the NVRAM configuration blocks are not read yet).
std::uint32_t GetDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg);
// Sets the mode in NVRAM (201 on success, takes effect after a reboot): 36 (not built yet).
std::uint32_t SetDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg);
