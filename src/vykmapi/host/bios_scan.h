#pragma once
// The readers behind VykmapiGetSystemASFTables: the SMBIOS entry point and structure table, the
// ACPI root pointer with its root or extended table, and the "ASF!" table. Each reads only
// within the bytes it was given or read from memory; every line goes to the library log.

#include <cstdint>

#include "vykmapi/vykmapi.h"
#include "vykmapi/base/byte_view.h"

// 1 when an SMBIOS type 1 structure gave the system UUID, else 0. `image` is BIOS memory read
// from `physical_base`.
int ScanSMBios(VYK_ASF_TABLES* rec, const std::uint8_t* image, std::uint32_t length, std::uint64_t physical_base);
// The walk of a structure table of `count` structures; 1 when a type 1 structure gave the UUID.
int WalkSmbiosStructures(VYK_ASF_TABLES* rec, ByteView table, std::uint32_t count);

// 1 when a root pointer was found in the image (whatever followed), 0 when none; *found = 1
// when an ASF table was decoded.
int ScanACPI(VYK_ASF_TABLES* rec, const std::uint8_t* image, std::uint32_t length, std::uint64_t physical_base,
             std::uint32_t* found);

// Decodes an "ASF!" table into the record: 1 decoded, 0 refused (what was stored before stays).
int ParseAsfTable(VYK_ASF_TABLES* rec, const std::uint8_t* table, std::uint32_t length);
void PrintAsfTables(const VYK_ASF_TABLES* rec);
