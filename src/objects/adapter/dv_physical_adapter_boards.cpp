// The adapter's board predicates and port-mode values: the port-mode boards by their PCI ids.

#include "objects/adapter/dv_physical_adapter_imp.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

enum class PortModeBoard { kNone, kA, kB, kC };

PortModeBoard PortModeBoardOf(const DvPhyAdapterInfo& a) {
  if (a.vendor_id != product::kMakerVendorId || a.subsystem_vendor_id != product::kMakerVendorId) {
    return PortModeBoard::kNone;
  }
  if (product::Contains(product::kPortModeDeviceListA, a.device_id)) {
    if (a.subsystem_id == product::kPortModeSubsystemIdA) return PortModeBoard::kA;
    if (a.subsystem_id == product::kPortModeSubsystemIdB) return PortModeBoard::kB;
  }
  if (product::Contains(product::kPortModeDeviceListB, a.device_id) && a.subsystem_id == product::kPortModeSubsystemIdC) {
    return PortModeBoard::kC;
  }
  return PortModeBoard::kNone;
}

}  // namespace

bool DvPhysicalAdapterImp::IsPortModeSupported() const {
  return PortModeBoardOf(mPhyAdapterInfo) != PortModeBoard::kNone;
}

void DvPhysicalAdapterImp::InitPortModeValues() {
  struct Mode {
    std::uint32_t value;
    const char* name;
  };
  static constexpr Mode kA[] = {{0, "2x40"}, {3, "4x10"}};
  static constexpr Mode kB[] = {{11, "1x40"}, {3, "4x10"}};
  static constexpr Mode kC[] = {{2, "1x100"}, {3, "4x10"}, {14, "4x25"}};
  mPortModeValues.clear();
  mPortModeNames.clear();
  auto take = [&](const auto& modes) {
    for (const Mode& m : modes) {
      mPortModeValues.push_back(m.value);
      mPortModeNames.emplace_back(m.name);
    }
  };
  switch (PortModeBoardOf(mPhyAdapterInfo)) {
    case PortModeBoard::kA: take(kA); break;
    case PortModeBoard::kB: take(kB); break;
    case PortModeBoard::kC: take(kC); break;
    case PortModeBoard::kNone: break;
  }
}

}  // namespace skelder::objects
