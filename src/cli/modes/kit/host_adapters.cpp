// The host's adapter getters as the walks call them: the host object hands out the adapters its
// refresh formed.
#include "cli/modes/kit/host_adapters.h"

namespace skelder::cli::kit {

std::uint32_t HostAdapterCount(objects::DvPlorObj& host) {
  return static_cast<objects::DvHost&>(host).GetPhyAdaptersCount();
}

objects::DvResult HostAdapter(objects::DvPlorObj& host, std::uint16_t index, objects::DvObjPtr& adapter) {
  return static_cast<objects::DvHost&>(host).GetPhyAdapter(index, adapter);
}

}  // namespace skelder::cli::kit
