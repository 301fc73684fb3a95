#include "objects/dv_iscsi_device.h"

namespace skelder::objects {

DvISCSIDevice::DvISCSIDevice() : DvPlorObj(kDvISCSIDeviceObject) {}

}  // namespace skelder::objects
