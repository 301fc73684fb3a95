#pragma once
// Whether a function boots the host: the boot flags of its `supported_flag` (its parent's for
// an iSCSI or FCoE child), looked up by handle under the library lock.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// 1 or 0; 4 when no list holds the handle (callers take that as true).
std::uint32_t IsBootDev(std::uint32_t handle);          // bit 0x8 or 0x4000
std::uint32_t IsISCSIBootDevNDIS(std::uint32_t handle); // 0x8 and 0x800
std::uint32_t IsISCSIBootDevHBA(std::uint32_t handle);  // 0x8 and 0x400
std::uint32_t IsFcoeBootDevHBA(std::uint32_t handle);   // 0x4000
// As IsBootDev on a record (the parent's flags for a child function); nothing calls it.
std::uint32_t IsBootDevRecord(const AdapterRecord* rec);
