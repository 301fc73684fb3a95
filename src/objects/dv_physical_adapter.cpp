#include "objects/dv_physical_adapter.h"

namespace skelder::objects {

DvPhysicalAdapter::DvPhysicalAdapter() : DvPlorObj(kDvPhysicalAdapterObject) {}

std::uint32_t DvPhysicalAdapter::GetPhyPortsCount() {
  return MissingImplementation<std::uint32_t>("DvPhysicalAdapter::GetPhyPortsCount");
}

DvResult DvPhysicalAdapter::GetPhyPort(std::uint16_t /*index*/, DvObjPtr& /*port*/) {
  return MissingImplementation<DvResult>("DvPhysicalAdapter::GetPhyPort");
}

}  // namespace skelder::objects
