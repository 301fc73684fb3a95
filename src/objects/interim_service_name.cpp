#include "objects/interim_service_name.h"

#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

std::uint32_t InterimGetServiceName(std::uint32_t handle, char* /*name*/, std::uint32_t /*size*/) {
  TraceLevel(kTraceDebug, "InterimGetServiceName(): no service name entry in the management library, handle %u\r\n",
             handle);
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

}  // namespace skelder::objects
