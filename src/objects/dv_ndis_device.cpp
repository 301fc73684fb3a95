#include "objects/dv_ndis_device.h"

namespace skelder::objects {

DvNdisDevice::DvNdisDevice() : DvPlorObj(kDvNdisDeviceObject) {}

}  // namespace skelder::objects
