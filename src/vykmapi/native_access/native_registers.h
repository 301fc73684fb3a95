#pragma once
// A native function's chip registers through its driver, answered from the device snapshot when
// a host scan keeps it. Results are the native statuses.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// One 32-bit chip register through the native driver (selector 0); a failure is logged.
std::uint32_t reg_read(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value);
std::uint32_t reg_read_selector(AdapterRecord* rec, std::uint32_t selector, std::uint32_t address,
                                std::uint32_t* value);
