#pragma once
// Routines of this library that the build calls and that later work completes. Each gives the
// plain answer its callers rely on until then.

#include <cstdint>

// Re-applies the stored advanced NIC parameters to the adapters. For now: nothing is stored,
// nothing is applied; 0.
std::uint32_t RestoreAdvNicParameters();
