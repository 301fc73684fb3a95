#pragma once
// Small routines the entries and chip layers share to reach a driver.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// Blinks the port LED for `seconds` (2 for 0) with ETHTOOL_PHYS_ID on `fd`; 1, or 0.
int PerformEthLEDTest(AdapterRecord* rec, int seconds, int fd);

// The ioctl; a negative result is logged with `caller` and returned.
int IoctlWithLog(int fd, unsigned long request, void* arg, const char* caller);
