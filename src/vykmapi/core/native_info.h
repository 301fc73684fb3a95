#pragma once
// A native instance's driver data, from the native layer's function information.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// A native instance's driver data; 1, or 0 when it cannot be read.
int get_native_device_info(AdapterRecord* rec);
// A current function's flash size in bytes from its register 0xE0642C: 0, or 1 when the read
// fails.
std::uint32_t get_flash_size_jvd(AdapterRecord* rec, std::uint32_t* size);
