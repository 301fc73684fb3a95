#pragma once
// What kind of NVRAM part a legacy gigabit chip (nic_type 2) carries, from its NVRAM strap
// register 0x7014: an EEPROM or a flash, buffered or not, its page size, and whether the board
// has an NVRAM at all. The answers are remembered in the record's eeprom_type.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// eeprom_type bits.
inline constexpr std::uint32_t kNvramIsEeprom = 0x10000000;
inline constexpr std::uint32_t kNvramIsFlash = 0x20000000;
inline constexpr std::uint32_t kNvramIsBufferedFlash = 0x40000000;
inline constexpr std::uint32_t kNvramNotBufferedFlash = 0x80000000;

// The 6-bit strap encoding of a register 0x7014 value.
std::uint32_t NvramStrapEncoding(std::uint32_t reg7014);

// 1 flash, 0 EEPROM or not determined.
std::uint32_t IsFlashNVRM(AdapterRecord* rec);
// 1 for a buffered flash.
int Nvram_AT_BufferedFlash(AdapterRecord* rec);
// The flash page size in bytes (264 when it cannot be told). A buffered flash of 264-byte pages
// is addressed by page: see BufferedFlashAddress.
std::uint32_t nvram_BufferedFlashPageSize(AdapterRecord* rec);
// A linear NVRAM offset in a buffered flash of 264-byte pages.
inline std::uint32_t BufferedFlashAddress(std::uint32_t linear) { return (linear & 0x1FF) + (linear >> 9) * 264; }
// 0 when the board keeps its configuration in OTP instead of an NVRAM (only a Miravel chip is
// examined); 1 otherwise.
int IsNvramPresent(AdapterRecord* rec);
