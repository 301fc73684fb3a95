#include "vykmapi/current/chip_temperature.h"

#include "vykmapi/not_built.h"

std::uint32_t get_curr_temperature_jvd(AdapterRecord*) { return NotBuilt("get_curr_temperature_jvd"); }
