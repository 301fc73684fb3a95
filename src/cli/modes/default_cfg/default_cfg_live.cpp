#include "cli/modes/default_cfg/default_cfg_live.h"

#include <string>

#include "cli/cmd_status.h"
#include "cli/modes/default_cfg/default_cfg_texts.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/port_functions.h"
#include "cli/modes/kit/port_record_fields.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = defcfg_text;
using objects::DvPhyAdapterInfo;

// Reads a function's resource record into the map (and the function beside it): false when
// the read fails (traced).
bool EnterResources(kit::PortFunction& at, const std::string& owner, DefCfgLive& live) {
  RES_CFG res{};
  const objects::DvResult result = at.function->GetResCfg(res);
  if (result != objects::kDvOk) {
    TraceLevel(1, "%s: GetResCfg failed for instance=%u, err=%u", owner.c_str(), at.index, result);
    live.status = result;
    return false;
  }
  live.map[at.info.uFunction] = res;
  live.functions[at.info.uFunction] = at.object;
  return true;
}

// The resource records of the functions on the ports after the matched one (not the earlier
// ones); a port or function that cannot be had, or whose record does not read, is left out
// (traced).
void EnterLaterPorts(const kit::WalkStep& step, const std::string& owner, DefCfgLive& live) {
  const std::uint32_t ports = step.adapter->GetPhyPortsCount();
  for (std::uint32_t p = step.portIndex + 1; p < ports && p <= 0xFFFF; ++p) {
    objects::DvObjPtr portObject;
    const objects::DvResult result = step.adapter->GetPhyPort(static_cast<std::uint16_t>(p), portObject);
    auto* port = portObject.As<objects::DvPhysicalPort>();
    if (result != objects::kDvOk || port == nullptr) {
      TraceLevel(1, "%s: Get Phy Port failed for Instance=%u, err=%u", owner.c_str(), p, result);
      continue;
    }
    const std::uint32_t kept = live.status;
    kit::WalkPortFunctions(*port, {true, owner.c_str()}, [&](kit::PortFunction& at) {
      EnterResources(at, owner, live);
      return kit::WalkNext::kNext;
    });
    live.status = kept;  // a later port's failed read leaves its entry out, and nothing else
  }
}

}  // namespace

std::uint32_t DefCfgGates(const DefCfgTarget& target, DefCfgCommand command, const char* body) {
  const DvPhyAdapterInfo& info = target.step.adapterInfo;
  const std::uint32_t oemMode = port::OemMode(info);
  if (IsTovoAdapter(info) && (oemMode == 6 || oemMode == 7)) {
    TraceLevel(4, "AdapterDefaultCmdsProcessor::%s: Adapter in Fsgt mode", body);
    return kCmdFsgtManaged;
  }
  if (command == DefCfgCommand::kSet && IsIbftBootUnsupported(info)) {
    TraceLevel(4, "%s::%s: Feature not supported for this adapter", t::kClass, body);
    return kCmdFeatureNotSupported;
  }
  // The current family's record holds four ports: an adapter reporting more is refused before
  // any port is looked at.
  if (info.max_phy_ports > kDefCfgMaxPorts) {
    TraceLevel(4, "%s::%s: %u ports, more than a partition record holds", t::kClass, body, info.max_phy_ports);
    return kCmdFeatureNotSupported;
  }
  if (command != DefCfgCommand::kGet && OnOneGigPort(info, target.functionInfo.uFunction)) {
    TraceLevel(4, "%s::%s: Feature not supported for this port", t::kClass, body);
    return kCmdFeatureNotSupported;
  }
  TraceLevel(1, "%s::%s: Got valid adapter", t::kClass, body);
  return kCmdSuccess;
}

DefCfgLive ReadDefCfgLive(const DefCfgTarget& target, DefCfgCommand command, const char* body) {
  DefCfgLive live;
  const DvPhyAdapterInfo& info = target.step.adapterInfo;
  const std::string owner = std::string(t::kClass) + "::" + body;
  const bool tenGig = info.nic_type == kNicTenGig;
  kit::WalkPortFunctions(*target.step.port, {true, owner.c_str()}, [&](kit::PortFunction& at) {
    objects::DvResult result = objects::kDvOk;
    std::uint32_t flags = 0;
    if (tenGig) {
      TraceLevel(1, "%s: Got Hoxx adapter", owner.c_str());
      NIC_PART_CFG part{};
      part.version = 5;
      result = at.function->GetNicPartCfg(part);
      flags = part.flags;
    } else {
      TraceLevel(1, "%s: Got Nuxx adapter", owner.c_str());
      live.nuxx = NUXX_NIC_PART_CFG{};
      live.nuxx.version = 8;
      result = at.function->GetNUXXNicPartCfg(live.nuxx);
      flags = live.nuxx.mode_flags;
    }
    if (result != objects::kDvOk) {
      TraceLevel(1, tenGig ? "%s: GetNicPartCfg failed for instance=%u, err=%u"
                           : "%s: GetNUXXNicPartCfg failed for instance=%u, err=%u",
                 owner.c_str(), at.index, result);
      live.status = result;
      return kit::WalkNext::kNext;
    }
    if (flags != 0) {
      TraceLevel(1, tenGig ? "%s: Got NPAR config instance=%u, NicPart.flags=0x%X"
                           : "%s: Got NPAR config instance=%u, NicPartNuxx.flags=0x%X",
                 owner.c_str(), at.index, flags);
      live.outcome = DefCfgLive::Outcome::kPartitioned;
      return kit::WalkNext::kStop;
    }
    if (tenGig) {
      if (command != DefCfgCommand::kGet && IsTovoHoxxAdapter(info)) {
        TraceLevel(4, "AdapterDefaultCmdsProcessor::%s: read-only storage functions", body);
        live.outcome = DefCfgLive::Outcome::kReadOnly;
        return kit::WalkNext::kStop;
      }
      if (!EnterResources(at, owner, live)) return kit::WalkNext::kNext;
      EnterLaterPorts(target.step, owner, live);
    }
    live.function = at.object;
    live.outcome = DefCfgLive::Outcome::kRead;
    return kit::WalkNext::kStop;
  });
  return live;
}

}  // namespace skelder::cli
