#pragma once
// The walk of the command modes down the device tree: host, adapters of the kinds a mode
// accepts, their ports, the ports' functions, a function's device and a device's records, all in
// index order with full-width counters. A step that fails passes over its own object only; the
// visitor sees each object that passed and may stop the walk (the first match wins).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "objects/function/dv_function.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli::kit {

// The adapters of the host a command walks.
class HostView {
 public:
  virtual ~HostView() = default;
  virtual std::uint32_t AdapterCount() = 0;
  // 0 and the adapter; non-zero for an index at or beyond the adapters.
  virtual objects::DvResult Adapter(std::uint16_t index, objects::DvObjPtr& adapter) = 0;
};

// The host of this run (GetDvHost); null when there is none, which a command answers with 14.
std::unique_ptr<HostView> OpenHost();
// Tests give the commands a host of their own (null: the real host again).
void SetHostForTesting(HostView* host);
// Tests of the commands without a host (OpenHost answers null while set).
void SetNoHostForTesting(bool none);

// The adapter kinds the walks accept.
inline constexpr std::uint32_t kNicWalkKinds[] = {kNicGigabit, kNicTenGig, kNicCurrent};
inline constexpr std::uint32_t kStorageWalkKinds[] = {kNicTenGig, kNicCurrent};

struct WalkQuery {
  std::span<const std::uint32_t> kinds;
  bool readPortInfo = false;  // the port passes only when its information can be read
  const char* owner = nullptr;  // trace prefix of the passed-over objects; null: no traces
  // The ports walked are those below the port count of the adapter's record (max_phy_ports), not
  // the adapter's port objects: an adapter whose record names no ports has none walked.
  bool portsFromRecord = false;
};

// Where the walk stands; the holders keep the objects referenced while the visitor runs and
// after a walk that stopped.
struct WalkStep {
  std::uint32_t adapterIndex = 0;
  objects::DvObjPtr adapterObject;
  objects::DvPhysicalAdapter* adapter = nullptr;
  objects::DvPhyAdapterInfo adapterInfo;
  std::uint32_t portIndex = 0;
  objects::DvObjPtr portObject;
  objects::DvPhysicalPort* port = nullptr;
  objects::DvPhyPortInfo portInfo;
  std::uint32_t functionIndex = 0;
  objects::DvObjPtr functionObject;
  objects::DvFunction* function = nullptr;
};

// What the walk does after a visit: the next object, the next adapter (the adapter's other ports
// are not visited, nor read), or stop.
enum class WalkNext : std::uint8_t { kNext, kNextAdapter, kStop };
using FunctionVisitor = std::function<WalkNext(WalkStep&)>;
using PortVisitor = std::function<WalkNext(WalkStep&)>;

// Visits every port of the accepted adapters (only those whose information was read, when the
// query asks for it) until the visitor moves on to the next adapter; true when the visitor
// stopped the walk.
bool WalkPorts(HostView& host, const WalkQuery& query, WalkStep& step, const PortVisitor& visit);

// Visits every function of the accepted adapters (a visitor's "next adapter" passes over the
// adapter's other functions and ports); true when the visitor stopped the walk (the step then
// still holds the objects it stopped at).
bool WalkFunctions(HostView& host, const WalkQuery& query, WalkStep& step, const FunctionVisitor& visit);

// The device a function hands out through `get` (GetNdisDevice, GetFCoEDevice, GetISCSIDevice),
// as its facade class; null when the function has none.
template <class Device>
Device* FunctionDevice(objects::DvFunction& function,
                       objects::DvResult (objects::DvFunction::*get)(objects::DvObjPtr&), objects::DvObjPtr& holder) {
  if ((function.*get)(holder) != objects::kDvOk) return nullptr;
  return holder.As<Device>();
}

// Visits the records 0 to count - 1 that `get` (index, record) reads with 0; true when stopped.
template <class Record, class Get, class Visit>
bool WalkRecords(std::uint32_t count, Get get, Visit visit) {
  for (std::uint32_t i = 0; i < count; ++i) {
    Record record{};
    if (get(i, record) != 0) continue;
    if (visit(record, i) == WalkNext::kStop) return true;
  }
  return false;
}

}  // namespace skelder::cli::kit
