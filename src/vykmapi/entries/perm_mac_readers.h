#pragma once
// The permanent MAC address of a record, by chip family: the earlier-family and current-family
// readers and the routine that picks one. Each reader fills the record's `permanent_mac_addr`
// (12 upper-case hex digits); 36 for a record of another family.

#include <cstdint>

#include "vykmapi/core/adapter_record.h"
#include "vykmapi/gigabit/kwad.h"

// 36 for a driver the library does not support or a family without a reader; else the
// family reader's status.
std::uint32_t GetPermMacAddr(AdapterRecord* rec);

// Legacy gigabit chips: the driver's permanent address, else the NVRAM's by layout
// (kwab_mgmt_data.cpp); 36 for a chip that is not one of them.
std::uint32_t GetRuvdPermMacAddr(AdapterRecord* rec);
// Second gigabit family: GetPwf2PermMacAddr (kwad.h).
// 10G family (ten_gig_mac.cpp): the storage addresses, the multi-function mode and the link
// speed from the shared memory, then the permanent MAC from the driver, the multi-function
// entry or the NVRAM: 0; 28, 36, 58 or 98.
std::uint32_t GetTzraPermMacAddr(AdapterRecord* rec);
// Current family: the native MAC address; the native status (the record unchanged).
std::uint32_t GetNUXXPermMacAddr(AdapterRecord* rec);
