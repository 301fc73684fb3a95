#include "vykmapi/current/chip_temperature.h"

#include "vykmapi/current/port_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {
constexpr std::uint32_t kTemperatureWord = 5;
}

std::uint32_t get_curr_temperature_jvd(AdapterRecord* rec) {
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) {
    MapiDebugPrint(kLogError, "get_curr_temperature_jvd() IdentifyNUXXPort() failed(%u)\r\n", s);
    return s;
  }
  // The temperature changes while the firmware runs: read from the chip every time. A word that
  // cannot be read fails the routine with the read's status (reg_read logs it).
  McpPublicArea area(rec);
  std::uint32_t temperature = 0;
  if (std::uint32_t s = area.LiveGlobal(kTemperatureWord, &temperature); s != 0) return s;
  rec->temperature = temperature;
  return VYKMAPI_OK;
}
