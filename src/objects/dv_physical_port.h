#pragma once
// The physical port facade: one port of an adapter, owning its PCI functions.
//
// Until its implementation class exists, each facade here is backed by the implementation base
// with the facade's type code.

#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvPhysicalPort : public DvPlorObj {
 public:
  DvPhysicalPort();
  explicit DvPhysicalPort(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Functions and port information ----

  // ---- DCBX and LLDP ----

  // ---- Boot agent ----

  // ---- FCoE and iSCSI boot blocks ----

  // ---- Transceiver data ----

  // ---- Link settings ----
};

}  // namespace skelder::objects
