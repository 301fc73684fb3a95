#pragma once
// The answer of a family routine whose chip layer is not written yet: 36 (not supported for
// this chip) with a log line naming the routine, so a caller sees why nothing happened.

#include <cstdint>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

inline std::uint32_t NotBuilt(const char* routine) {
  MapiDebugPrint(kLogError, "%s() return VYKMAPI_NOT_SUPPORTED_NIC\n", routine);
  return VYKMAPI_NOT_SUPPORTED_NIC;
}
