#pragma once
// The iSCSI device facade: the iSCSI side of one PCI function.
//
// Until its implementation class exists, each facade here is backed by the implementation base
// with the facade's type code.

#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvISCSIDevice : public DvPlorObj {
 public:
  DvISCSIDevice();
  explicit DvISCSIDevice(WithoutImplementation) : DvPlorObj(nullptr) {}
};

}  // namespace skelder::objects
