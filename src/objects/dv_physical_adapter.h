#pragma once
// The physical adapter facade: one adapter of the host, owning its ports.
//
// Until its implementation class exists, each facade here is backed by the implementation base
// with the facade's type code.

#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvPhysicalAdapter : public DvPlorObj {
 public:
  DvPhysicalAdapter();
  explicit DvPhysicalAdapter(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Ports and description ----

  // ---- Firmware, VPD and OEM tests ----

  // ---- Port mode ----
};

}  // namespace skelder::objects
