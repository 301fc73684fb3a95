#pragma once
// The earlier families' LLDP and DCBX exchange with the driver that the LLDP and DCBX entries
// call: reading the driver's LLDP data and DCBX state, storing the DCBX administrative settings
// in the persistent file, and committing them to the driver.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// Record sizes: LLDP parameters (version 2), DCBX parameters (versions 1 to 4).
inline constexpr std::uint32_t kLldpParamsSize = 648;
inline constexpr std::uint32_t kDcbxParamsSize = 2288;
// The field of a version 4 DCBX parameters record that the configuration reader copies.
inline constexpr std::uint32_t kDcbxV4FieldOffset = 2284;

// The driver's LLDP data into the record: 36 for now (the driver's layout is not decoded yet).
std::uint32_t GetLldpParams(AdapterRecord* rec, std::uint8_t* params);
// The DCBX state into the record: 36 for now (the driver's layout is not decoded yet).
std::uint32_t GetDcbxParams(AdapterRecord* rec, std::uint8_t* params);
// GetDcbxParams into a scratch record of the caller's version (1 to 4, else 54); version 4
// copies the field at byte 2,284 into the caller's record, earlier versions leave it as it was.
std::uint32_t GetDcbxCfgParams(AdapterRecord* rec, std::uint8_t* params);
// `cfg`: u32 version (1 to 4, else 54) and the 388-byte administrative settings. Stores the
// settings in the adapter's "dcbxParam" file; nothing reaches the driver. 0, or 16 when the file
// cannot be written (the old file stays).
std::uint32_t SetDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg);
// Builds the driver's 264-byte settings block from `cfg` (version 1 to 4, else 54) and sends
// it with private command 11; 0, or 28 when the command fails.
std::uint32_t CommitDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg);
