#pragma once
// The NIC device facade: the network side of one PCI function.
//
// Until its implementation class exists, each facade here is backed by the implementation base
// with the facade's type code.

#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvNdisDevice : public DvPlorObj {
 public:
  DvNdisDevice();
  explicit DvNdisDevice(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Information and statistics ----

  // ---- Advanced parameters ----
};

}  // namespace skelder::objects
