// After a partition or resource setter switched a storage protocol off, the boot agent of the
// ports concerned must not keep booting over it: a boot protocol of iSCSI (4) or FCoE (5) whose
// protocol is gone is set to none. A boot configuration that cannot be read or written is left
// as it is and the walk goes on; the setter's own answer stands in every case.

#include "objects/base/adapter_fields.h"
#include "objects/function/dv_function_imp.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kPerFunctionMode = 0x1;
constexpr std::uint8_t kNuxxIscsi = 0x4;  // function flags and capabilities
constexpr std::uint8_t kNuxxFcoe = 0x8;
constexpr std::uint32_t kNuxxDefaultFcoe = 0x2;  // adapter and port default protocols
constexpr std::uint32_t kNuxxDefaultIscsi = 0x4;

// Reads the boot configuration of `boot`'s function on the port and, when `clear` says so of
// the protocol it names, writes it back with no boot protocol.
template <class Clear>
void ClearBootProtocol(DvPhysicalPort& port, DvBootCfgInfo boot, Clear clear) {
  if (port.GetBootCfgInfo(boot) != kDvOk || !clear(boot.BootProtocol)) return;
  boot.BootProtocol = kBootNone;
  port.SetBootCfgInfo(boot);
}

// Calls visit(portIndex, port) for each port of the adapter above `function`, stopping at the
// first port that cannot be had; visit answers false to stop.
template <class Visit>
void ForEachPort(const DvPlorObjImp& function, Visit visit) {
  auto* adapter = dynamic_cast<DvPhysicalAdapter*>(function.GetAncestorOfType(kDvPhysicalAdapterObject));
  if (adapter == nullptr) return;
  const std::uint32_t count = adapter->GetPhyPortsCount();
  for (std::uint32_t p = 0; p < count && p <= 0xFFFF; ++p) {
    DvObjPtr held;
    if (adapter->GetPhyPort(static_cast<std::uint16_t>(p), held) != kDvOk) return;
    auto* port = held.As<DvPhysicalPort>();
    if (port == nullptr || !visit(p, *port)) return;
  }
}

bool PortCountKnown(const char* setter, std::uint32_t portCount) {
  if (portCount != 0) return true;
  TraceLevel(kTraceDebug, "DvFunctionImp::%s(): the adapter reports no ports, boot configuration left as it is\r\n",
             setter);
  return false;
}

}  // namespace

void DvFunctionImp::CleanUpBootAfterNuxxPartition(const NUXX_NIC_PART_CFG& cfg) {
  const std::uint32_t portCount = m_PlorAdaptEx->uMaxPhyPorts;
  if (!PortCountKnown("SetNUXXNicPartCfg", portCount)) return;
  DvBootCfgInfo selector{};
  selector.BusNo = PciBus(*m_AdaptEx);
  selector.DeviceNo = PciDevice(*m_AdaptEx);
  selector.DomainNo = m_AdaptEx->pci_domain;
  ForEachPort(*this, [&](std::uint32_t p, DvPhysicalPort& port) {
    if ((cfg.mode_flags & kPerFunctionMode) != 0) {
      for (std::uint32_t f = p; f < 16; f += portCount) {
        const NUXX_FUNC_PART_CFG& func = cfg.func[f];
        const bool iscsiDropped = (func.capabilities & kNuxxIscsi) != 0 && (func.flags & kNuxxIscsi) == 0;
        const bool fcoeDropped = (func.capabilities & kNuxxFcoe) != 0 && (func.flags & kNuxxFcoe) == 0;
        if (!iscsiDropped && !fcoeDropped) continue;
        DvBootCfgInfo boot = selector;
        boot.FunctionNo = f;
        ClearBootProtocol(port, boot, [&](std::uint32_t protocol) {
          return (protocol == kBootIscsi && iscsiDropped) || (protocol == kBootFcoe && fcoeDropped);
        });
      }
    } else if (cfg.mode_flags == 0 && p < std::size(cfg.port)) {
      const std::uint32_t adapterWord = cfg.device_caps;
      const std::uint32_t portWord = cfg.port[p].port_flags;
      std::uint32_t offset = 0;
      if ((adapterWord & kNuxxDefaultIscsi) != 0 && (portWord & kNuxxDefaultIscsi) == 0) {
        offset = portCount >= 3 ? portCount : 4;
      } else if ((adapterWord & kNuxxDefaultFcoe) != 0 && (portWord & kNuxxDefaultFcoe) == 0) {
        offset = portCount >= 3 ? portCount : 2;
      } else {
        return true;
      }
      DvBootCfgInfo boot = selector;
      boot.FunctionNo = p + offset;
      ClearBootProtocol(port, boot, [](std::uint32_t protocol) { return protocol != kBootNone; });
    }
    return true;
  });
}

void DvFunctionImp::CleanUpBootAfterPartition(const NIC_PART_CFG& cfg) {
  const std::uint32_t portCount = m_PlorAdaptEx->uMaxPhyPorts;
  if (!PortCountKnown("SetNicPartCfg", portCount)) return;
  ForEachPort(*this, [&](std::uint32_t p, DvPhysicalPort& port) {
    if ((cfg.flags & kPerFunctionMode) != 0) {
      bool iscsi = false;
      bool fcoe = false;
      for (std::uint32_t f = p; f < std::size(cfg.func_cfg); f += portCount) {
        iscsi = iscsi || (cfg.func_cfg[f].flags & kPartIscsi) != 0;
        fcoe = fcoe || (cfg.func_cfg[f].flags & kPartFcoe) != 0;
      }
      ClearBootProtocol(port, DvBootCfgInfo{}, [&](std::uint32_t protocol) {
        return (protocol == kBootIscsi && !iscsi) || (protocol == kBootFcoe && !fcoe);
      });
      return true;
    }
    if (cfg.flags != 0) return true;
    // Single-function mode: the resources of the port's first function with a NIC device.
    DvFunction* first = nullptr;
    DvObjPtr held;
    const std::uint32_t count = port.GetFunctionCount();
    for (std::uint32_t i = 0; i < count && i <= 0xFFFF && first == nullptr; ++i) {
      if (port.GetFunction(static_cast<std::uint16_t>(i), held) != kDvOk) continue;
      DvObjPtr device;
      DvFunction* candidate = held.As<DvFunction>();
      if (candidate != nullptr && candidate->GetNdisDevice(device) == kDvOk) first = candidate;
    }
    if (first == nullptr) return false;
    RES_CFG res{};
    if (first->GetResCfg(res) != kDvOk) return true;  // what the port offers is not known
    const std::uint32_t enabled = res.enabled_protocols;
    if ((enabled & (kResCfgFcoe | kResCfgIscsi)) == (kResCfgFcoe | kResCfgIscsi)) return true;
    ClearBootProtocol(port, DvBootCfgInfo{}, [&](std::uint32_t protocol) {
      return (protocol == kBootIscsi && (enabled & kResCfgIscsi) == 0) ||
             (protocol == kBootFcoe && (enabled & kResCfgFcoe) == 0);
    });
    return true;
  });
}

void DvFunctionImp::CleanUpBootAfterResources(const RES_CFG& cfg) {
  auto* port = dynamic_cast<DvPhysicalPort*>(GetAncestorOfType(kDvPhysicalPortObject));
  if (port == nullptr) return;
  const std::uint32_t enabled = cfg.enabled_protocols;
  ClearBootProtocol(*port, DvBootCfgInfo{}, [&](std::uint32_t protocol) {
    return (protocol == kBootIscsi && (enabled & kResCfgIscsi) == 0) ||
           (protocol == kBootFcoe && (enabled & kResCfgFcoe) == 0);
  });
}

}  // namespace skelder::objects
