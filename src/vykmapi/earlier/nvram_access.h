#pragma once
// NVRAM bytes of the earlier families, moved unchanged in NVRAM order (callers that read the
// big-endian words swap them). Offsets and lengths are in bytes. Each path paces its pieces 1 ms
// apart; a failed piece ends the transfer and what was already written stays written.
//
// RuvoReadEeprom / RuvoWriteEeprom choose the path, first match wins: the native calls for the
// 10G family's native driver (their status unchanged), the ethtool EEPROM requests on the driver
// node for an ethtool-capable driver (writes with kNvramWriteMagic), otherwise the legacy loop on
// the record's socket, which retries a piece up to ten times while the driver answers EFAULT.
// Callers hold the adapter's diagnostic lock where their entry asks for it.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

std::uint32_t RuvoReadEeprom(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length);
// A store of a device change (core/device_change.h): an NVRAM range of kTenGigNvramFamily on the
// 10G family (whose drivers store each whole word of it byte-reversed), else of kRuvoNvramFamily.
std::uint32_t RuvoWriteEeprom(AdapterRecord* rec, std::uint32_t offset, const void* buffer, std::uint32_t length);

// The families' names of their NVRAM ranges in a change record: the 10G family's (read and
// stored again in NVRAM order by its own routines), the gigabit families' through RuvoReadEeprom
// and RuvoWriteEeprom, and the second gigabit family's own.
inline constexpr const char* kTenGigNvramFamily = "tzra";
inline constexpr const char* kRuvoNvramFamily = "ruvo";
inline constexpr const char* kKwadNvramFamily = "kwad";

// ETHTOOL_GEEPROM in pieces of the access unit: 0; 28 when the node cannot be opened or a
// request fails (the node is closed). Each piece's buffer starts as 0xFF, so bytes a driver
// leaves out of a short answer read 0xFF. A length of 0 makes no request.
std::uint32_t EthtoolGetEeprom(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t length);
// ETHTOOL_SEEPROM with `magic` in pieces of the access unit: 0; 255 when the interface is down
// and the function not in power state D0; 28 when the node cannot be opened or a request fails.
// A function whose EEPROM is shared with a sibling (lom_state kLomShared) takes the sibling's
// diagnostic lock and write-enables the EEPROM in the sibling's GRC local control register for
// the whole transfer, then restores the register and gives the lock back (the lock's status when
// it is refused or not given back, 98 when the register cannot be read).
std::uint32_t EthtoolSetEeprom(AdapterRecord* rec, std::uint32_t offset, const std::uint8_t* buffer,
                               std::uint32_t length, std::uint32_t magic);

// The largest piece of one request: nic_type 2 1,024 on flash and 16 on an EEPROM; every other
// type 16 for a transfer of at most 16 bytes, else 1,024.
std::uint32_t GetEepromMaxAccessSize(AdapterRecord* rec, std::uint32_t length);

// lom_state of a LAN-on-motherboard function whose EEPROM it shares with lom_peer.
inline constexpr std::uint32_t kLomShared = 0x100000FF;
