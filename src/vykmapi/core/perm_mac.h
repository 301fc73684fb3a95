#pragma once
// The permanent MAC address of a record, by chip family.

#include <cstdint>

#include "vykmapi/core/adapter_record.h"

// 36 for a driver the library does not support or a family without a reader; else the
// family reader's status.
std::uint32_t GetPermMacAddr(AdapterRecord* rec);
// ETHTOOL_GPERMADDR on the record's node into `permanent_mac_addr`: 0, or 28.
std::uint32_t EthtoolGetPermAddr(AdapterRecord* rec);
