#include "cli/modes/kit/port_functions.h"

#include <limits>

#include "runtime/trace.h"

namespace skelder::cli::kit {
namespace {

void Note(const PortFunctionWalk& walk, const char* what, std::uint32_t index, objects::DvResult result) {
  if (walk.owner != nullptr) TraceLevel(1, "%s: %s failed for instance=%u, err=%u", walk.owner, what, index, result);
}

}  // namespace

bool WalkPortFunctions(objects::DvPhysicalPort& port, const PortFunctionWalk& walk, const PortFunctionVisitor& visit) {
  // The facades take 16-bit indexes: nothing beyond them can be asked for.
  constexpr std::uint32_t kLastIndex = std::numeric_limits<std::uint16_t>::max();
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= kLastIndex; ++i) {
    PortFunction at;
    at.index = i;
    objects::DvResult result = port.GetFunction(static_cast<std::uint16_t>(i), at.object);
    at.function = at.object.As<objects::DvFunction>();
    if (result != objects::kDvOk || at.function == nullptr) {
      Note(walk, "Get function", i, result);
      continue;
    }
    objects::DvObjPtr nic;
    result = at.function->GetNdisDevice(nic);
    if (result != objects::kDvOk || !nic) {
      Note(walk, "Get Ndis device", i, result);
      continue;
    }
    if (walk.readInfo) {
      result = at.function->GetFunctionInfo(at.info);
      if (result != objects::kDvOk) {
        Note(walk, "Get Function Info", i, result);
        continue;
      }
    }
    if (visit(at) == WalkNext::kStop) return true;
  }
  return false;
}

}  // namespace skelder::cli::kit
