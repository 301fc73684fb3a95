#pragma once
// The earlier-family and current-family permanent MAC readers that GetPermMacAddr calls.
// Each fills the record's `permanent_mac_addr` (12 upper-case hex digits); 36 for a record of
// another family.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/legacy/kwad.h"

// Legacy gigabit chips: no record of this product line is of that family: 36.
std::uint32_t GetRuvdPermMacAddr(AdapterRecord* rec);
// Second gigabit family: GetPwf2PermMacAddr (kwad.h).
// 10G family: the driver's permanent address request on a node, the native MAC for the
// native driver; `mf_mode` is left as it is.
std::uint32_t GetTzraPermMacAddr(AdapterRecord* rec);
// Current family: the native MAC address; the native status.
std::uint32_t GetNUXXPermMacAddr(AdapterRecord* rec);
