#pragma once
// The earlier families' firmware information and pre-boot configuration in NVRAM that the boot
// configuration entries call: firmware-information records, iSCSI and FCoE boot blocks, and the
// boot-agent settings. Routines whose NVRAM layout is not written yet answer 36.
//
// Boot blocks follow the two-call convention: a null buffer sets *length to the block's size
// (0); a shorter buffer gives 3; a write needs the block's exact length (else 5).

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/legacy/kwad.h"  // the second gigabit family's
#include "vykmapi/legacy/ten_gig_fw_info.h"

std::uint32_t GetKwabIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetKwabIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);
std::uint32_t GetTzraIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetTzraIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);
std::uint32_t GetTzraFcoeCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetTzraFcoeCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);

std::uint32_t GetKwabZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetKwabZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t GetTzraZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetTzraZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
