#include "objects/dv_fcoe_device.h"

namespace skelder::objects {

DvFCoEDevice::DvFCoEDevice() : DvPlorObj(kDvFCoEDeviceObject) {}

DvVNPort::DvVNPort() : DvPlorObj(kDvVNPortObject) {}

DvFCoETarget::DvFCoETarget() : DvPlorObj(kDvFCoETargetObject) {}

DvFCoELun::DvFCoELun() : DvPlorObj(kDvFCoELunObject) {}

}  // namespace skelder::objects
