#pragma once
// The host facade: the one root of the device object tree, created on first use by GetDvHost
// and deleted by DestroyDvHost. Until the host object is built, its implementation is the
// implementation base with the host's type code: it reads nothing and holds no adapters.

#include <cstdint>

#include "objects/dv_obj_ptr.h"
#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvHost : public DvPlorObj {
 public:
  DvHost();
  explicit DvHost(WithoutImplementation) : DvPlorObj(nullptr) {}

  DvResult refresh(std::uint32_t flags) override;
};

// A holder of the host, created (and refreshed once) on first use; the holder carries one
// reference. Holders do not keep the host alive: drop them before DestroyDvHost.
DvObjPtr GetDvHost();
// Deletes the host (and with it the whole object tree) when there is one.
void DestroyDvHost();

}  // namespace skelder::objects
