#pragma once
// The current family's pre-boot configuration that the boot configuration entries call: the
// iSCSI and FCoE boot blocks (NVM images of their own) and the boot-agent settings, through the
// NVM images or, for the Lkp edition, through the driver's options. Until those are written
// each answers 36.

#include <cstdint>

#include "vykmapi/adapter_record.h"

std::uint32_t GetNUXXIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetNUXXIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);
std::uint32_t GetNUXXFcoeCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetNUXXFcoeCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);

// The Lkp edition's boot-agent settings through driver options.
std::uint32_t GetLKAPrimeZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetLKPZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
// The other editions' boot-agent settings in NVM_CFG1.
std::uint32_t GetNUXXZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetNUXXZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
