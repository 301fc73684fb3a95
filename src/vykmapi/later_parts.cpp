/*
 * Logs one line and returns 0 without touching an adapter record.
 */
#include "vykmapi/later_parts.h"

#include "vykmapi/mapi_log.h"

std::uint32_t RestoreAdvNicParameters() {
  MapiDebugPrint(kLogInfo, "RestoreAdvNicParameters(): no stored parameters are applied\n");
  return 0;
}
