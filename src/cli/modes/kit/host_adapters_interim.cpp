// Interim: the host object does not hand out adapters yet (the host refresh builds them), so a
// walk sees a host without adapters. Replaced by calls of DvHost::GetPhyAdaptersCount and
// DvHost::GetPhyAdapter once the host refresh exists.
#include "cli/modes/kit/host_adapters.h"

#include "runtime/trace.h"

namespace skelder::cli::kit {

std::uint32_t HostAdapterCount(objects::DvPlorObj&) {
  TraceLevel(4, "HostAdapterCount: the host hands out no adapters yet");
  return 0;
}

objects::DvResult HostAdapter(objects::DvPlorObj&, std::uint16_t, objects::DvObjPtr&) { return 1; }

}  // namespace skelder::cli::kit
