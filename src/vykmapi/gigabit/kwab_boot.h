#pragma once
// The legacy gigabit family's pre-boot configuration in NVRAM that the boot configuration
// entries call: the iSCSI boot block (kwab_port.cpp) and the boot-agent settings of the three
// NVRAM layouts (kwab_zot.cpp).
//
// Boot blocks follow the two-call convention: a null buffer sets *length to the block's size
// (0); a shorter buffer gives 3; a write needs the block's exact length (else 5).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

std::uint32_t GetKwabIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetKwabIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);

std::uint32_t GetKwabZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetKwabZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
