#pragma once
// The DCBX switch of the 10G family's NVRAM: bit 8 of the port's feature word 0.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/core/dcb_nvram_cfg.h"

// The mode (1 DCBX on) of the record's port. 36 on the one-path chips (before the NVRAM is
// read); the status of BTzraRdTestNVRAM; 54 for a version other than 1.
std::uint32_t GetDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg);
// Writes the mode whatever the bit held (the checks as above): 201 (takes effect after a
// reboot), or the status of the failed write.
std::uint32_t SetDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg);
