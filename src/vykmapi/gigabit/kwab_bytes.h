#pragma once
// Byte helpers of the legacy gigabit NVRAM routines: big-endian words, the little-endian block
// CRC behind a block (the shared byte-order and CRC helpers), and an NVRAM read or write that
// logs its failure with the caller's text.

#include <cstdint>

#include "runtime/byte_order.h"
#include "runtime/crc32_table.h"
#include "vykmapi/base/adapter_record.h"

namespace kwab {

using skelder::runtime::Be32;
using skelder::runtime::IsCrc32Sealed;
using skelder::runtime::Le32;
using skelder::runtime::PutBe32;
using skelder::runtime::PutLe32;
using skelder::runtime::SealCrc32;
using skelder::runtime::StandardCrc32;

// RuvoReadEeprom / RuvoWriteEeprom; a failure logs "<routine>() RuvoReadEeprom() failed <status>"
// (or RuvoWriteEeprom) at level 4 and returns the status.
std::uint32_t Read(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length, const char* routine);
std::uint32_t Write(AdapterRecord* rec, std::uint32_t offset, const void* buffer, std::uint32_t length,
                    const char* routine);

// The boot code version of block 0 (major, minor) is 2.6 or later.
inline bool BootCodeAtLeast26(std::uint32_t major, std::uint32_t minor) { return major > 2 || (major == 2 && minor >= 6); }

}  // namespace kwab
