#pragma once
// The PCI function facade: one function of a port, owning its NIC, iSCSI and FCoE devices.
//
// Until its implementation class exists, each facade here is backed by the implementation base
// with the facade's type code.

#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvFunction : public DvPlorObj {
 public:
  DvFunction();
  explicit DvFunction(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Devices and information ----

  // ---- Firmware ----

  // ---- Configuration ----

  // ---- Diagnostics ----

  // ---- Advanced parameters ----
};

}  // namespace skelder::objects
