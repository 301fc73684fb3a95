#include "objects/dv_physical_port.h"

namespace skelder::objects {

DvPhysicalPort::DvPhysicalPort() : DvPlorObj(kDvPhysicalPortObject) {}

}  // namespace skelder::objects
