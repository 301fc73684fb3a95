#pragma once
// The host the command walks see in a test: the adapters the test made, in order.

#include <cstdint>
#include <vector>

#include "cli/modes/kit/device_walk.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/adapter/dv_physical_adapter.h"

namespace skelder::cli::testing {

class AdapterList : public kit::HostView {
 public:
  std::vector<objects::DvPhysicalAdapter*> adapters;
  std::uint32_t AdapterCount() override { return static_cast<std::uint32_t>(adapters.size()); }
  objects::DvResult Adapter(std::uint16_t index, objects::DvObjPtr& adapter) override {
    if (index >= adapters.size()) return 1;
    adapter = adapters[index];
    return 0;
  }
};

}  // namespace skelder::cli::testing
