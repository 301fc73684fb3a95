#pragma once
// The system UUID of the SMBIOS 2.x structure table: the entry point is looked for in an area of
// physical memory the caller read, the table is read through the given reader.

#include <cstddef>
#include <cstdint>

namespace skelder::objects {

// Reads `length` bytes of physical memory at `address` into `buffer`; 0 on success.
using BiosReader = std::uint32_t (*)(std::uint64_t address, void* buffer, std::uint32_t length);

// Walks the structure table of the entry point found in `area` (on a 16-byte boundary) and
// copies the UUID of the last system information structure (type 1) into `uuid`. 1 when one
// was found, else 0. Nothing outside `area` and the table read is looked at.
int ParseSMBIOSForUUID(std::uint8_t uuid[16], const std::uint8_t* area, std::size_t length, BiosReader read);

}  // namespace skelder::objects
