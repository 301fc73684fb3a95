#pragma once
// The iSCSI boot flags of a function's `supported_flag`, from the host's iSCSI boot firmware
// table.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"

inline constexpr std::uint32_t kBootDevice = 0x8;
inline constexpr std::uint32_t kBootTableIbft = 0x800;
inline constexpr std::uint32_t kBootTableBift = 0x400;
inline constexpr std::uint32_t kBootTableFbft = 0x4000;
inline constexpr std::uint32_t kBootFlags = kBootDevice | kBootTableIbft | kBootTableBift | kBootTableFbft;

// The flags a table of `size` bytes gives a function with iSCSI MAC address `mac`: 0 when no
// NIC structure of the table carries it. NIC structures that do not lie inside the table's own
// length (or inside `size`) are not looked at.
std::uint32_t BootFlagsFromTable(const std::uint8_t* table, std::size_t size, const std::uint8_t mac[6]);
