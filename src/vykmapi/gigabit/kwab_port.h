#pragma once
// Which port of a legacy gigabit chip a function is, whether it shares its EEPROM with its
// sibling, and the per-port configuration in the legacy NVRAM: the management enable bit, the
// management configuration entry, manufacturing block 1 and the iSCSI boot configuration. The
// boot-agent settings of the three layouts are GetKwabZotCfg / SetKwabZotCfg (kwab_boot.h).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Sets function_id (and the dual-MAC copy, legacy_port_word): 0; 36 for another family or
// teamed MACs; 98 when the port register cannot be read.
std::uint32_t IdentifyKwabPort(AdapterRecord* rec);

// Once per record (bit kLomTested of lom_state, set first): a function whose port word has the
// LAN-on-motherboard bit shares its EEPROM; its lom_state becomes kLomShared and it is linked
// with the sibling function of the same PCI bus and device through lom_peer.
void IsLOMDevice(AdapterRecord* rec);
inline constexpr std::uint32_t kLomTested = 0x10000000;

// The management enable bit of the function's port: ports 0 and 1 from the caller's copy of
// NVRAM 0x00-0xFF (left as it is), ports 2 and 3 from manufacturing block 1; 36 for other ports.
std::uint32_t GetMgmtEnableState(AdapterRecord* rec, const std::uint8_t* nvram, std::uint32_t* enable);
// Writes the management configuration entry from `buf` (3 when it is longer than the entry).
std::uint32_t SetMgmtCfg(AdapterRecord* rec, const std::uint8_t* buf, std::uint32_t len);
// Stores the CRC of the 140-byte block's first 136 bytes and writes it at NVRAM 0x200.
std::uint32_t WriteManufactB(AdapterRecord* rec, std::uint8_t* block);
// The NVRAM offset and length of the port's iSCSI configuration: 36 without the legacy layout
// or for a port above 3, 235 when the directory has none.
std::uint32_t GetKwabIscsiCfgOffsetLen(AdapterRecord* rec, std::uint32_t* offset, std::uint32_t* len);
