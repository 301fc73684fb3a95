#pragma once
// A native instance's driver data, from the native layer's function information.

#include "vykmapi/core/adapter_record.h"

// A native instance's driver data; 1, or 0 when it cannot be read.
int get_native_device_info(AdapterRecord* rec);
