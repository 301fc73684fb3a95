#pragma once
// The physical adapter facade: one adapter of the host, owning its ports.
//
// Until its implementation class exists, the facade is backed by the implementation base with
// the facade's type code, and its methods answer as a facade without implementation does.

#include <cstdint>

#include "objects/dv_obj_ptr.h"
#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvPhysicalAdapter : public DvPlorObj {
 public:
  DvPhysicalAdapter();
  explicit DvPhysicalAdapter(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Ports and description ----

  // The walks over an adapter's ports (virtual, so a stand-in adapter can answer them).
  virtual std::uint32_t GetPhyPortsCount();
  // 1 for an index at or beyond the ports.
  virtual DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port);

  // ---- Firmware, VPD and OEM tests ----

  // ---- Port mode ----
};

}  // namespace skelder::objects
