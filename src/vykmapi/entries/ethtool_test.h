#pragma once
// The driver self tests through ethtool, with the private self-test command as fallback.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Blinks the port LED for `seconds` (2 for 0) with ETHTOOL_PHYS_ID on `fd`; 1, or 0.
int PerformEthLEDTest(AdapterRecord* rec, int seconds, int fd);
// One driver self test: 1 when it ran (*result 0 passed, else failed), 0 when it did not.
int PerformEthtoolTest(AdapterRecord* rec, std::uint32_t test, std::uint32_t seconds, std::uint64_t* result);
