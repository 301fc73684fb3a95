#pragma once
// Current-family routines that the core's queries and self tests call.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/current/port_identity.h"  // UpdateNuxxAdapterInfo
// Wake-on-LAN capability bit 0x2000 of `supported_flag` from register 0x9760: 36 unless
// nic_type 6, 98 when the register cannot be read, else 0.
std::uint32_t get_nuxx_wol_capability(AdapterRecord* rec);
// One driver self test of a native instance: the instance kind picks the family's test; its
// status (0 passed).
std::uint32_t vyk_native_diag_test_wrapper(AdapterRecord* rec, std::uint32_t test);
// The PCI Express link words from the native function information: the speed code 1, 2, 3 as
// 25, 50, 80 hundreds of MT/s, else 0; the lane counts 1 to 32 as the width codes 3 to 9,
// another count as it is. A native failure changes nothing.
void ReadNUXXVbdDrvInfo(AdapterRecord* rec);
// The permanent MAC address from the native driver into `permanent_mac_addr` (12 upper-case
// hex digits): 0; the native status (the record unchanged).
std::uint32_t GetNUXXPermMacAddr(AdapterRecord* rec);
