#include "vykmapi/earlier/perm_mac_readers.h"

#include <cstdio>

#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/native/vyk_native.h"
#include "vykmapi/core/perm_mac.h"
#include "vykmapi/vykmapi.h"

std::uint32_t GetNUXXPermMacAddr(AdapterRecord* rec) {
  std::uint8_t mac[8] = {};
  if (std::uint32_t rc = vyk_native_get_mac_address(rec->service_name, mac, sizeof mac); rc != 0) return rc;
  std::snprintf(rec->info.permanent_mac_addr, sizeof rec->info.permanent_mac_addr, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return VYKMAPI_OK;
}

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
