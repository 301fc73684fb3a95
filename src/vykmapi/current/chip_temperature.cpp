#include "vykmapi/current/chip_temperature.h"

#include <memory>
#include <new>

#include "vykmapi/current/port_identity.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {
constexpr std::uint32_t kTemperatureWord = 5;
}

std::uint32_t get_curr_temperature_jvd(AdapterRecord* rec) {
  std::unique_ptr<McpPublicData> pub(new (std::nothrow) McpPublicData{});
  if (!pub) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr, pub.get()); s != 0) {
    MapiDebugPrint(kLogError, "get_curr_temperature_jvd() IdentifyNUXXPort() failed(%u)\r\n", s);
    return s;
  }
  rec->temperature = pub->global[kTemperatureWord];
  return VYKMAPI_OK;
}
