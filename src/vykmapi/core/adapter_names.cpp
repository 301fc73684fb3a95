#include "vykmapi/core/adapter_names.h"

#include <cstring>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/storage_children.h"
#include "vykmapi/vykmapi.h"

std::uint32_t GetNicServiceName(AdapterRecord* rec, char* buffer, std::uint32_t size) {
  if (buffer == nullptr) {
    MapiDebugPrint(kLogError, "GetNicServiceName(): service name buffer is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogInfo, "GetNicServiceName(): miniport driver is not installed");
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  if (rec->info.nic_type == kNicFcoeChild) UpdateFcoeServiceName(rec);
  const std::size_t length = strnlen(rec->service_name, sizeof rec->service_name - 1);
  if (length + 1 > size) {
    MapiDebugPrint(kLogError, "GetNicServiceName(): service name buffer is too short");
    return VYKMAPI_BUFSHORT;
  }
  std::memcpy(buffer, rec->service_name, length);
  buffer[length] = '\0';
  MapiDebugPrint(kLogInfo, "GetNicServiceName() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

std::uint32_t GetChipRevId(const AdapterRecord* rec) {
  switch (rec->info.nic_type) {
    case kNicGigabit:
    case kNicTenGig:
    case kNicIscsiChild:
    case kNicFcoeChild:
      return rec->chip_rev_id >> 4;
    default:
      // The current family and unclassified records; legacy records need no stepping
      // correction in this product line.
      return rec->chip_rev_id;
  }
}

std::uint32_t RunSystemCommand(const char*, char*, std::uint32_t) { return VYKMAPI_NOT_FOUND; }
