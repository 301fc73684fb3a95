#pragma once
// The permanent MAC address of a record, by chip family: the routine that picks the family's
// reader. Each reader fills the record's `permanent_mac_addr` (12 upper-case hex digits); 36 for
// a record of another family. The readers: the legacy gigabit chips' GetRuvdPermMacAddr
// (gigabit/kwab_nvram.h), the second gigabit family's GetPwf2PermMacAddr (gigabit/kwad.h), the
// 10G family's GetTzraPermMacAddr (ten_gig/ten_gig_mac.h) and the current family's
// GetNUXXPermMacAddr (current/family_info.h).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// 36 for a driver the library does not support or a family without a reader; else the
// family reader's status.
std::uint32_t GetPermMacAddr(AdapterRecord* rec);
