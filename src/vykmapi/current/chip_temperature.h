#pragma once
// The current family's chip temperature.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The port identified, the global block's temperature word into the record's `temperature`;
// identification's status.
std::uint32_t get_curr_temperature_jvd(AdapterRecord* rec);
