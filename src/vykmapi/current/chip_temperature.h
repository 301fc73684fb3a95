#pragma once
// The current family's chip temperature.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// The global block's temperature word into the record's `temperature`: 36 for now (the port is
// not identified for it yet), the record untouched.
std::uint32_t get_curr_temperature_jvd(AdapterRecord* rec);
