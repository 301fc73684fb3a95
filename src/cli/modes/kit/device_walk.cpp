#include "cli/modes/kit/device_walk.h"

#include <algorithm>
#include <limits>

#include "cli/modes/kit/host_adapters.h"
#include "objects/host/dv_host.h"
#include "runtime/trace.h"

namespace skelder::cli::kit {
namespace {

HostView* gTestHost = nullptr;
bool gNoHost = false;

// The facades take 16-bit indexes: nothing beyond them can be asked for.
std::uint32_t Reachable(std::uint32_t count) {
  return std::min<std::uint32_t>(count, std::numeric_limits<std::uint16_t>::max() + 1u);
}

class BorrowedHost : public HostView {
 public:
  explicit BorrowedHost(HostView& host) : mHost(host) {}
  std::uint32_t AdapterCount() override { return mHost.AdapterCount(); }
  objects::DvResult Adapter(std::uint16_t index, objects::DvObjPtr& adapter) override {
    return mHost.Adapter(index, adapter);
  }

 private:
  HostView& mHost;
};

class RunHost : public HostView {
 public:
  explicit RunHost(objects::DvObjPtr host) : mHost(std::move(host)) {}
  std::uint32_t AdapterCount() override { return HostAdapterCount(*mHost.get()); }
  objects::DvResult Adapter(std::uint16_t index, objects::DvObjPtr& adapter) override {
    return HostAdapter(*mHost.get(), index, adapter);
  }

 private:
  objects::DvObjPtr mHost;
};

void Note(const WalkQuery& query, const char* what, std::uint32_t index, std::uint32_t result) {
  if (query.owner != nullptr) TraceLevel(1, "%s: %s failed for instance=%u, err=%u", query.owner, what, index, result);
}

}  // namespace

std::unique_ptr<HostView> OpenHost() {
  if (gNoHost) return nullptr;
  if (gTestHost != nullptr) return std::make_unique<BorrowedHost>(*gTestHost);
  objects::DvObjPtr host = objects::GetDvHost();
  if (!host) return nullptr;
  return std::make_unique<RunHost>(std::move(host));
}

void SetHostForTesting(HostView* host) { gTestHost = host; }
void SetNoHostForTesting(bool none) { gNoHost = none; }

bool WalkPorts(HostView& host, const WalkQuery& query, WalkStep& step, const PortVisitor& visit) {
  const std::uint32_t adapters = Reachable(host.AdapterCount());
  for (std::uint32_t a = 0; a < adapters; ++a) {
    step = WalkStep{};
    step.adapterIndex = a;
    objects::DvResult r = host.Adapter(static_cast<std::uint16_t>(a), step.adapterObject);
    step.adapter = step.adapterObject.As<objects::DvPhysicalAdapter>();
    if (r != objects::kDvOk || step.adapter == nullptr) {
      Note(query, "Get Adapter", a, r);
      continue;
    }
    r = step.adapter->GetPhyAdapterInfo(step.adapterInfo);
    if (r != objects::kDvOk) {
      Note(query, "Get Adapter info", a, r);
      continue;
    }
    const std::uint32_t kind = step.adapterInfo.nic_type;
    if (std::find(query.kinds.begin(), query.kinds.end(), kind) == query.kinds.end()) {
      if (query.owner != nullptr) TraceLevel(1, "%s: Adapter not supported, nic_type=%u", query.owner, kind);
      continue;
    }
    const std::uint32_t ports =
        Reachable(query.portsFromRecord ? step.adapterInfo.max_phy_ports : step.adapter->GetPhyPortsCount());
    if (query.owner != nullptr) TraceLevel(1, "%s: NicType=%u PortCount=%u", query.owner, kind, ports);
    for (std::uint32_t p = 0; p < ports; ++p) {
      step.portIndex = p;
      step.port = nullptr;
      step.portObject = nullptr;
      step.portInfo = objects::DvPhyPortInfo{};
      r = step.adapter->GetPhyPort(static_cast<std::uint16_t>(p), step.portObject);
      step.port = step.portObject.As<objects::DvPhysicalPort>();
      if (r != objects::kDvOk || step.port == nullptr) {
        Note(query, "Get Phy Port", p, r);
        continue;
      }
      if (query.readPortInfo) {
        r = step.port->GetPhyPortInfo(step.portInfo);
        if (r != objects::kDvOk) {
          Note(query, "Get Phy Port info", p, r);
          continue;
        }
      }
      const WalkNext next = visit(step);
      if (next == WalkNext::kStop) return true;
      if (next == WalkNext::kNextAdapter) break;
    }
  }
  step = WalkStep{};
  return false;
}

bool WalkFunctions(HostView& host, const WalkQuery& query, WalkStep& step, const FunctionVisitor& visit) {
  return WalkPorts(host, query, step, [&](WalkStep& at) {
    const std::uint32_t functions = Reachable(at.port->GetFunctionCount());
    for (std::uint32_t f = 0; f < functions; ++f) {
      at.functionIndex = f;
      at.function = nullptr;
      at.functionObject = nullptr;
      const objects::DvResult r = at.port->GetFunction(static_cast<std::uint16_t>(f), at.functionObject);
      at.function = at.functionObject.As<objects::DvFunction>();
      if (r != objects::kDvOk || at.function == nullptr) {
        Note(query, "Get function", f, r);
        continue;
      }
      const WalkNext next = visit(at);
      if (next != WalkNext::kNext) return next;
    }
    return WalkNext::kNext;
  });
}

}  // namespace skelder::cli::kit
