#pragma once
// The legacy gigabit family's management firmware in NVRAM (an ASF agent or the ZKE management
// processor): what the legacy management-firmware entries call. The NVRAM readers are in
// kwab_nvram.h, the port routines in kwab_port.h, the directory writer in kwab_directory.h and
// the processor in zke.h; the record conversions below answer 36 until their layouts exist.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/gigabit/kwab_directory.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/gigabit/kwab_port.h"
#include "vykmapi/earlier/ruvo_chips.h"  // IsMgmtDataSupported, IsZKEChip, IsASFPossible
#include "vykmapi/gigabit/zke.h"

// The NVRAM blocks the routines pass between them: bootstrap and manufacturing blocks (256
// bytes), and a copy of the NVRAM head that holds the directory.
inline constexpr std::uint32_t kAsfReadyBlockSize = 256;
inline constexpr std::uint32_t kMgmtDirectorySize = 512;
// Directory entry types of the management areas.
inline constexpr std::uint32_t kMgmtDataEntry = 17;
inline constexpr std::uint32_t kMgmtWebDataEntry = 18;

// The caller's ASF table record from and to the ASF configuration (firmware layouts 4 to 6 and
// the management-port configuration), and the legacy firmware-information record's fields.
std::uint32_t GetKwabAsfTable(AdapterRecord* rec, void* table);
std::uint32_t SetKwabAsfTable(AdapterRecord* rec, void* table);
std::uint32_t FillSelfBootFwInfo(AdapterRecord* rec, void* info);
std::uint32_t FillKwabFwInfo(AdapterRecord* rec, void* info, const std::uint8_t* nvram, std::uint32_t length);
// The 136-byte manufacturing block as the record gives it.
std::uint32_t KwabManufacturingBlock(const void* info, std::uint8_t* block);
