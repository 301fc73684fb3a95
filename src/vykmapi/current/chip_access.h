#pragma once
// Current-family chip access that the core calls.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// One 32-bit chip register through the native driver (selector 0); the native status.
std::uint32_t reg_read(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value);
// The flash size in bytes from register 0xE0642C: 0, or 1 when the read fails.
std::uint32_t get_flash_size_jvd(AdapterRecord* rec, std::uint32_t* size);
