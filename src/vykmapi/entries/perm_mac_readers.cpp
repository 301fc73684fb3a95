#include "vykmapi/entries/perm_mac_readers.h"

#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/current/family_info.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/ten_gig/ten_gig_mac.h"
#include "vykmapi/vykmapi.h"

std::uint32_t GetPermMacAddr(AdapterRecord* rec) {
  if (IsSupportedDriver(rec) == 0) return VYKMAPI_NOT_SUPPORTED_NIC;
  switch (rec->info.nic_type) {
    case kNicLegacyGigabit: return GetRuvdPermMacAddr(rec);
    case kNicGigabit: return GetPwf2PermMacAddr(rec);
    case kNicTenGig: return GetTzraPermMacAddr(rec);
    case kNicCurrent: return GetNUXXPermMacAddr(rec);
    default: return VYKMAPI_NOT_SUPPORTED_NIC;
  }
}
