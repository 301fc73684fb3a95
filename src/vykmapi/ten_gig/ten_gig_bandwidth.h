#pragma once
// The partition bandwidth and line speed of a 10G native function, through its native driver.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The function's maximum bandwidth and its link speed; 0 or the native status (logged).
std::uint32_t GetPelrDynamicBW(AdapterRecord* rec, std::uint32_t* bandwidth, std::uint32_t* link_speed);
// Sets the function's maximum bandwidth; 0 or the native status (logged).
std::uint32_t SetPelrDynamicBW(AdapterRecord* rec, std::uint32_t bandwidth);
