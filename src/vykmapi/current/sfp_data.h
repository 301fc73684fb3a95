#pragma once
// A current-family port's transceiver pages as callers of the library receive them.

#include <cstddef>
#include <cstdint>

#include "vykmapi/vykmapi.h"

struct DECODED_SFP_DATA {
  std::uint32_t version;  // 1 pages only, 2 pages and module status
  std::uint8_t a0[256];   // page A0h: identification
  std::uint8_t a2[256];   // page A2h: diagnostics, when A0h byte 92 has bit 6
  // Version 2: inserted, transmitter disabled, transmitter reset, receive loss (one byte each);
  // all ones when the pages were not read.
  std::uint32_t module_status;
  std::uint8_t reserved520[24];  // the caller's buffer is 544 bytes
};
static_assert(offsetof(DECODED_SFP_DATA, a2) == 260);
static_assert(offsetof(DECODED_SFP_DATA, module_status) == 516);
static_assert(sizeof(DECODED_SFP_DATA) == 544);
