#pragma once
// The legacy gigabit family's management firmware in NVRAM (an ASF agent or the ZKE management
// processor): the predicates and the chip-layer routines that the legacy management-firmware
// entries call. No record of this product line is of that family, so the predicates answer
// false and the routines 36 until the legacy chip layer is written.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/legacy/ruvo_chips.h"  // IsMgmtDataSupported, IsZKEChip, IsASFPossible

// The NVRAM blocks the routines pass between them: bootstrap and manufacturing blocks (256
// bytes), and a copy of the NVRAM directory.
inline constexpr std::uint32_t kAsfReadyBlockSize = 256;
inline constexpr std::uint32_t kMgmtDirectorySize = 512;
// Directory entry types of the management areas.
inline constexpr std::uint32_t kMgmtDataEntry = 17;
inline constexpr std::uint32_t kMgmtWebDataEntry = 18;

int IsLegacyBootCode(AdapterRecord* rec);
int IsZKERunning(AdapterRecord* rec);
int IsSwSelfBootImage(AdapterRecord* rec);
int IsHwSelfBootImage(AdapterRecord* rec);
int IsOtpSelfBoot(AdapterRecord* rec);

std::uint32_t GetNvramAsfReady(AdapterRecord* rec, void* block, std::uint32_t full);
std::uint32_t GetMgmtEnableState(AdapterRecord* rec, void* block, std::uint32_t* enable);
std::uint32_t CommitMgmtEnableState(AdapterRecord* rec, std::uint32_t enable, void* block);
std::uint32_t SendZkeEvent(AdapterRecord* rec, std::uint8_t event, std::uint8_t state, std::uint8_t data,
                           const std::uint8_t* message, std::uint32_t length);
std::uint32_t ReadZKE(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);
// 1 success, 0 failure.
int ReadPelrBAR1(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length);
std::uint32_t GetMgmtDataLen(AdapterRecord* rec, std::uint32_t* length, void* directory, std::uint32_t* index);
std::uint32_t GetMgmtWebDataLen(AdapterRecord* rec, std::uint32_t* length, void* directory, std::uint32_t* index);
// The NVRAM address of entry `index` of a directory copy (byte-swapped as the directory keeps it).
std::uint32_t MgmtDirectoryEntryBase(const void* directory, std::uint32_t index);
std::uint32_t DirWrite(AdapterRecord* rec, std::uint32_t type, void* data, std::uint32_t length, std::uint32_t,
                       std::uint64_t, std::uint32_t);
std::uint32_t GetMgmtCfgLen(AdapterRecord* rec, std::uint32_t* length, void* directory, std::uint32_t* index,
                            std::uint32_t* is_zke);
std::uint32_t GetMgmtCfg(AdapterRecord* rec, std::int32_t* buffer, std::uint32_t length);
std::uint32_t SetMgmtCfg(AdapterRecord* rec, std::int32_t* buffer, std::uint32_t length);

// The caller's ASF table record from and to the ASF configuration (firmware layouts 4 to 6 and
// the management-port configuration), and the legacy firmware-information record's fields.
std::uint32_t GetKwabAsfTable(AdapterRecord* rec, void* table);
std::uint32_t SetKwabAsfTable(AdapterRecord* rec, void* table);
std::uint32_t FillSelfBootFwInfo(AdapterRecord* rec, void* info);
std::uint32_t FillKwabFwInfo(AdapterRecord* rec, void* info, const std::uint8_t* nvram, std::uint32_t length);
// The 136-byte manufacturing block as the record gives it.
std::uint32_t KwabManufacturingBlock(const void* info, std::uint8_t* block);
