#pragma once
// The diagnostic-mode checks of the entries and the diagnostic bracket: whether this process
// holds a function in diagnostic mode, and whether it may run diagnostics on it.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Whether this process holds the function in diagnostic mode: 0 with *in_diag, 39 or 4.
std::uint32_t CanDoDiag(std::uint32_t handle, std::uint32_t* in_diag, AdapterRecord* copy);
// 0 when this process holds the function and may run diagnostics on it; 79, 36, 131, 39, 4.
std::uint32_t ValidateDiag(std::uint32_t handle, AdapterRecord* copy);
