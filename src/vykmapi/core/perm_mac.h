#pragma once
// The permanent MAC address of a record as its driver reports it through ethtool (the family
// readers of the earlier families ask it first).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// ETHTOOL_GPERMADDR on the record's node into `permanent_mac_addr`: 0, or 28.
std::uint32_t EthtoolGetPermAddr(AdapterRecord* rec);
