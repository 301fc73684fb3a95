#include "vykmapi/legacy/perm_mac_readers.h"

#include <cstdio>

#include "vykmapi/mapi_log.h"
#include "vykmapi/native/vyk_native.h"
#include "vykmapi/perm_mac.h"
#include "vykmapi/vykmapi.h"

namespace {

std::uint32_t FromNative(AdapterRecord* rec) {
  std::uint8_t mac[8] = {};
  std::uint32_t rc = vyk_native_get_mac_address(rec->service_name, mac, sizeof mac);
  if (rc != 0) return rc;
  std::snprintf(rec->info.permanent_mac_addr, sizeof rec->info.permanent_mac_addr, "%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X",
                mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return 0;
}

}  // namespace

std::uint32_t GetRuvdPermMacAddr(AdapterRecord*) {
  MapiDebugPrint(kLogError, "GetRuvdPermMacAddr() return VYKMAPI_NOT_SUPPORTED_NIC");
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

std::uint32_t GetTzraPermMacAddr(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) {
    MapiDebugPrint(kLogError, "GetTzraPermMacAddr() return VYKMAPI_NOT_SUPPORTED_NIC");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (rec->native_kind == kNativeTenGig) return FromNative(rec);
  return EthtoolGetPermAddr(rec);
}

std::uint32_t GetNUXXPermMacAddr(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicCurrent) {
    MapiDebugPrint(kLogError, "GetNUXXPermMacAddr() return VYKMAPI_NOT_SUPPORTED_NIC");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return FromNative(rec);
}
