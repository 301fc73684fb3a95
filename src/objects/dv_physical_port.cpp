#include "objects/dv_physical_port.h"

namespace skelder::objects {

DvPhysicalPort::DvPhysicalPort() : DvPlorObj(kDvPhysicalPortObject) {}

std::uint32_t DvPhysicalPort::GetFunctionCount() {
  return MissingImplementation<std::uint32_t>("DvPhysicalPort::GetFunctionCount");
}

DvResult DvPhysicalPort::GetFunction(std::uint16_t /*index*/, DvObjPtr& /*function*/) {
  return MissingImplementation<DvResult>("DvPhysicalPort::GetFunction");
}

DvResult DvPhysicalPort::GetBootCfgInfo(DvBootCfgInfo& /*info*/) {
  return MissingImplementation<DvResult>("DvPhysicalPort::GetBootCfgInfo");
}

DvResult DvPhysicalPort::SetBootCfgInfo(DvBootCfgInfo& /*info*/) {
  return MissingImplementation<DvResult>("DvPhysicalPort::SetBootCfgInfo");
}

}  // namespace skelder::objects
