#pragma once
// The 10G family's pre-boot configuration in NVRAM that the boot configuration entries call
// (ten_gig_boot.cpp): the boot images chosen by the PCI function (iSCSI) or the port (FCoE),
// both by the port under Fairsight management, and moved unchanged (a set leaves the caller's
// buffer as it was); the boot agent settings in the port's feature words (versions 1 to 3, else
// 54; a set refuses a boot protocol above 5 with 5). The legacy gigabit family's are in
// gigabit/kwab_boot.h, the second gigabit family's in gigabit/kwad.h.
//
// Boot blocks follow the two-call convention: a null buffer sets *length to the block's size
// (0); a shorter buffer gives 3; a write needs the block's exact length (else 5).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

std::uint32_t GetTzraIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetTzraIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);
std::uint32_t GetTzraFcoeCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length);
std::uint32_t SetTzraFcoeCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length);

std::uint32_t GetTzraZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
std::uint32_t SetTzraZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
