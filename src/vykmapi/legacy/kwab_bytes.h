#pragma once
// Byte helpers of the legacy gigabit NVRAM routines: big-endian words, the little-endian block
// CRC behind a block, and an NVRAM read or write that logs its failure with the caller's text.

#include <cstdint>

#include "vykmapi/adapter_record.h"

namespace kwab {

inline std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline void PutBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The standard CRC-32 of `length` bytes.
std::uint32_t Crc(const std::uint8_t* bytes, std::uint32_t length);
// The CRC of `length` bytes equals the little-endian word behind them.
inline bool Sealed(const std::uint8_t* bytes, std::uint32_t length) { return Le32(bytes + length) == Crc(bytes, length); }
// Stores the CRC of `length` bytes behind them.
inline void Seal(std::uint8_t* bytes, std::uint32_t length) { PutLe32(bytes + length, Crc(bytes, length)); }

// RuvoReadEeprom / RuvoWriteEeprom; a failure logs "<routine>() RuvoReadEeprom() failed <status>"
// (or RuvoWriteEeprom) at level 4 and returns the status.
std::uint32_t Read(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length, const char* routine);
std::uint32_t Write(AdapterRecord* rec, std::uint32_t offset, const void* buffer, std::uint32_t length,
                    const char* routine);

// The boot code version of block 0 (major, minor) is 2.6 or later.
inline bool BootCodeAtLeast26(std::uint32_t major, std::uint32_t minor) { return major > 2 || (major == 2 && minor >= 6); }

}  // namespace kwab
