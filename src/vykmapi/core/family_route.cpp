#include "vykmapi/core/family_route.h"

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

const FamilyRoute* FindRoute(const FamilyRoutes& routes, const AdapterRecord& rec) {
  const bool lkp = (rec.flags & kFlagLkp) != 0;
  for (const FamilyRoute& r : routes) {
    if (r.routine == nullptr) break;
    if (r.nic_type != rec.info.nic_type) continue;
    if (r.edition == Edition::kAny || (r.edition == Edition::kLkp) == lkp) return &r;
  }
  return nullptr;
}

std::uint32_t Dispatch(const char* entry, const FamilyRoutes& routes, AdapterRecord* rec, const EntryArgs& args) {
  const FamilyRoute* route = FindRoute(routes, *rec);
  if (route == nullptr) {
    MapiDebugPrint(kLogError, "%s() not supported NIC card\r\n", entry);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const std::uint32_t status = route->routine(rec, args);
  if (status == VYKMAPI_REBOOT_REQUIRED) {
    MapiDebugPrint(kLogInfo, "%s() return %u\r\n", entry, status);  // stored; takes effect after a reboot
  } else if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s() %s() failed %u\r\n", entry, route->name, status);
  } else {
    MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_OK\r\n", entry);
  }
  return status;
}
