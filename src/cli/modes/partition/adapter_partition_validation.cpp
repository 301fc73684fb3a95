// The partition checks (PartitionChecks, static members of AdapterModeCmdsProcessor too): per
// function the storage protocols, the allocation of virtual functions and the relative bandwidth;
// per port the storage functions, the allocation and the sum of the relative bandwidths.

#include <algorithm>
#include <array>
#include <cstdint>

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/partition/adapter_partition_validation.h"
#include "cli/modes/partition/partition_flags.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using objects::DvPhyAdapterInfo;

constexpr const char* kOwner = "AdapterModeCmdsProcessor";
// The skip trace names its class this way.
constexpr const char* kSkipOwner = "AdapterModeCfgCmdsProcessor";


using namespace partition_flags;
// A function's capabilities (current family) in the same bits.
constexpr std::uint32_t kCapEthernet = 0x02;
constexpr std::uint32_t kCapIscsi = 0x04;
constexpr std::uint32_t kCapFcoe = 0x08;
// A port's default protocols and the adapter's protocols (current family).
constexpr std::uint32_t kProtoFcoe = 0x02;
constexpr std::uint32_t kProtoIscsi = 0x04;

constexpr std::uint32_t kTenGigFunctions = 8;
constexpr std::uint32_t kCurrentFunctions = 16;
// The counters hold four ports; higher ports are not examined.
constexpr std::uint32_t kCountedPorts = 4;

constexpr std::uint32_t kFullBandwidth = 100;
constexpr std::uint64_t kTenGigPortAllocation = 64;
constexpr std::uint64_t kWkbPortAllocation = 128;
constexpr std::uint64_t kLkaAdapterAllocation = 192;
constexpr std::uint64_t kLkpAdapterAllocation = 240;

// Where the functions of an adapter sit: function i on port i mod max(N, 2).
class PortLayout {
 public:
  explicit PortLayout(const DvPhyAdapterInfo& info)
      : mPorts(info.max_phy_ports),
        mDivisor(std::max<std::uint32_t>(info.max_phy_ports, 2)),
        mOneGigPorts(HasOneGigPorts(info)) {}

  std::uint32_t Ports() const { return mPorts; }
  // The ports whose rules are examined.
  std::uint32_t ExaminedPorts() const { return std::min(mPorts, kCountedPorts); }
  std::uint32_t PortOf(std::uint32_t function) const { return function % mDivisor; }
  // A function above the port count on the third or fourth port of a board whose ports 2 and 3
  // are 1 Gb/s ports: neither changed nor counted.
  bool OnSlowPort(std::uint32_t function) const {
    const std::uint32_t port = PortOf(function);
    return function > mDivisor && (port == 2 || port == 3) && mOneGigPorts;
  }

 private:
  std::uint32_t mPorts;
  std::uint32_t mDivisor;
  bool mOneGigPorts;
};

// The per-port counters; sums are kept wide, so no allocation wraps below a limit.
struct PortCounts {
  std::array<std::uint32_t, kCountedPorts> iscsi{};
  std::array<std::uint32_t, kCountedPorts> fcoe{};
  std::array<std::uint64_t, kCountedPorts> bandwidth{};
  std::array<std::uint64_t, kCountedPorts> allocation{};

  static bool Counted(std::uint32_t port) { return port < kCountedPorts; }
  void AddIscsi(std::uint32_t port) {
    if (Counted(port)) ++iscsi[port];
  }
  void AddFcoe(std::uint32_t port) {
    if (Counted(port)) ++fcoe[port];
  }
  void AddSums(std::uint32_t port, std::uint32_t minBw, std::uint32_t pfAllocation) {
    if (!Counted(port)) return;
    bandwidth[port] += minBw;
    allocation[port] += pfAllocation;
  }
  std::uint32_t Storage(std::uint32_t port) const { return iscsi[port] + fcoe[port]; }
};

// A function holding both storage protocols keeps FCoE when its number is even and iSCSI when it
// is odd, enabled.
std::uint8_t KeepOneStorage(std::uint8_t flags, std::uint32_t function) {
  if (function % 2 == 0) return static_cast<std::uint8_t>((flags & ~kIscsi) | kEnabled | kFcoe);
  return static_cast<std::uint8_t>((flags & ~kFcoe) | kEnabled | kIscsi);
}

bool FullOrNoBandwidth(std::uint64_t sum) { return sum == 0 || sum == kFullBandwidth; }

void TraceSkip(const char* check, std::uint32_t function, const char* family) {
  TraceLevel(kTraceDebug, "%s::%s: Skipping Function Number %u for quad-port %s adapter", kSkipOwner, check, function,
             family);
}

std::uint32_t Fail(const char* check, std::uint32_t status, const char* what) {
  TraceLevel(kTraceDebug, "%s::%s: %s", kOwner, check, what);
  return status;
}

std::uint32_t FailBandwidth(const char* check, std::uint32_t minBw, std::uint32_t function, std::uint32_t maxBw) {
  TraceLevel(kTraceDebug, "%s::%s: BW(%u) for function(%u) greater than max(%u) allowed", kOwner, check, minBw,
             function, maxBw);
  return kCmdValueTooLarge;
}

std::uint32_t FailPortBandwidth(const char* check, std::uint64_t sum, std::uint32_t port) {
  TraceLevel(kTraceDebug, "%s::%s: Invalid BW(%llu) for Port(%u)", kOwner, check,
             static_cast<unsigned long long>(sum), port);
  return kCmdBandwidthError;
}

std::uint32_t Pass(const char* check) {
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, check);
  return kCmdSuccess;
}

// The allocation the current family gives a function without storage: 16 for functions 0 to 7,
// 8 for functions 8 to 15.
std::uint32_t DefaultAllocation(std::uint32_t function) { return function < 8 ? 16 : 8; }

// The first function k of port p (k mod N equal to p) whose capabilities hold `cap`; null when
// none has.
NUXX_FUNC_PART_CFG* FirstCapable(NUXX_NIC_PART_CFG& cfg, std::uint32_t ports, std::uint32_t port, std::uint32_t cap) {
  for (std::uint32_t k = 0; k < kCurrentFunctions; ++k) {
    if (k % ports == port && (cfg.func[k].capabilities & cap) != 0) return &cfg.func[k];
  }
  return nullptr;
}

// The allocation limit of the current family's chip lines: a Wkb port, or the whole of an Lka or
// Lkp adapter; other boards have none.
bool AllocationExceeded(const DvPhyAdapterInfo& info, std::uint64_t portSum, std::uint64_t adapterSum) {
  if (IsWkbAdapter(info)) return portSum > kWkbPortAllocation;
  if (IsLkaAdapter(info)) return adapterSum > kLkaAdapterAllocation;
  if (IsLkpAdapter(info)) return adapterSum > kLkpAdapterAllocation;
  return false;
}

}  // namespace

std::uint32_t PartitionChecks::ValidateNPar(const DvPhyAdapterInfo& info, NIC_PART_CFG& cfg, bool adjust) {
  constexpr const char* kCheck = "ValidateNPar";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kCheck);
  const PortLayout layout(info);
  PortCounts counts;

  if (cfg.sriov_supported == 0) {
    cfg.sriov_enabled = 0;
    cfg.sriov_supported = 0;
    for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.pf_allocation = 0;
  }
  const bool tkmoDefaults = adjust && IsUlmHoxxBoard(info) && (cfg.flags & kTkmoMode) != 0;

  for (std::uint32_t i = 0; i < kTenGigFunctions; ++i) {
    if (info.nic_type == kNicTenGig && layout.OnSlowPort(i)) {
      TraceSkip(kCheck, i, "Hoxx");
      continue;
    }
    NIC_PART_FUNC_CFG& f = cfg.func_cfg[i];
    const std::uint32_t port = layout.PortOf(i);
    if (cfg.prevent_fcoe != 0) f.flags &= static_cast<std::uint8_t>(~kFcoe);
    if (tkmoDefaults) {
      // In Tkmo mode the first function of each port carries FCoE, no other one does.
      if (i < layout.Ports() && port == i) {
        f.flags |= kEnabled | kFcoe;
      } else {
        f.flags &= static_cast<std::uint8_t>(~kFcoe);
      }
    }
    if ((f.flags & kIscsi) != 0) {
      f.pf_allocation = 0;
      counts.AddIscsi(port);
    }
    if ((f.flags & kFcoe) != 0) {
      counts.AddFcoe(port);
      f.pf_allocation = 0;
    }
    if ((f.flags & kStorage) == kStorage) {
      if (!adjust) return Fail(kCheck, kCmdTooManyStorageFunctions, "Too many storage functions on a function");
      f.flags = KeepOneStorage(f.flags, i);
    }
    if (f.min_bw > f.max_bw) {
      if (!adjust) return FailBandwidth(kCheck, f.min_bw, i, f.max_bw);
      f.min_bw = 0;
    }
    counts.AddSums(port, f.min_bw, f.pf_allocation);
  }

  for (std::uint32_t p = 0; p < layout.ExaminedPorts(); ++p) {
    if (!adjust) {
      if (counts.Storage(p) > 2 || counts.fcoe[p] > 1) {
        return Fail(kCheck, kCmdTooManyStorageFunctions, "Too many storage functions");
      }
      if (counts.allocation[p] > kTenGigPortAllocation) return Fail(kCheck, kCmdTooManyPf, "Too many PFs on a port");
      if (!FullOrNoBandwidth(counts.bandwidth[p])) return FailPortBandwidth(kCheck, counts.bandwidth[p], p);
      continue;
    }
    if (counts.allocation[p] > kTenGigPortAllocation) {
      for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) {
        if ((f.flags & kStorage) == 0) f.pf_allocation = 8;
      }
    }
    if (!FullOrNoBandwidth(counts.bandwidth[p])) {
      for (NIC_PART_FUNC_CFG& f : cfg.func_cfg) f.min_bw = 0;
    }
  }
  return Pass(kCheck);
}

std::uint32_t PartitionChecks::ValidateNParNuxx(const DvPhyAdapterInfo& info, NUXX_NIC_PART_CFG& cfg, bool epMode,
                                                bool applyModeDefaults, bool adjust) {
  constexpr const char* kCheck = "ValidateNParNuxx";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kCheck);
  const PortLayout layout(info);
  PortCounts counts;
  const bool varden = IsVardenNuxxAdapter(info);

  // Single-function mode: the ports' default storage protocols.
  if (cfg.mode_flags == 0 && layout.Ports() != 0) {
    const bool tovo = IsTovoNuxxAdapter(info);
    const std::uint32_t offered = cfg.device_caps;
    for (std::uint32_t p = 0; p < layout.ExaminedPorts(); ++p) {
      std::uint32_t& w = cfg.port[p].port_flags;
      if (varden) {
        w &= ~(kProtoFcoe | kProtoIscsi);
      } else if (adjust && tovo) {
        if ((w & offered & kProtoFcoe) != 0 && p % 2 == 0) {
          w &= ~kProtoIscsi;
        } else if ((w & offered & kProtoIscsi) != 0 && p % 2 == 1) {
          w &= ~kProtoFcoe;
        }
      }
    }
  }

  const bool tkmoDefaults = adjust && IsTkmoSupported(info) && (cfg.mode_flags & kTkmoMode) != 0;
  for (std::uint32_t i = 0; i < kCurrentFunctions; ++i) {
    if (info.nic_type == kNicCurrent && layout.OnSlowPort(i)) {
      TraceSkip(kCheck, i, "Nuxx");
      continue;
    }
    NUXX_FUNC_PART_CFG& f = cfg.func[i];
    const std::uint32_t port = layout.PortOf(i);
    const std::uint32_t cap = f.capabilities;
    if (tkmoDefaults) {
      // Tkmo mode carries no iSCSI: it becomes Ethernet, and a function without a protocol gets
      // Ethernet; either way with the default allocation.
      bool changed = false;
      if ((cap & kCapIscsi) != 0 && (f.flags & kIscsi) != 0) {
        f.flags = static_cast<std::uint8_t>((f.flags & ~kIscsi) | kEthernet);
        changed = true;
      } else if ((f.flags & (kEthernet | kStorage)) == 0) {
        f.flags |= kEthernet;
        changed = true;
      }
      if (changed) f.pf_allocation = DefaultAllocation(i);
    }
    if ((cap & kCapIscsi) == 0) {
      f.flags &= static_cast<std::uint8_t>(~kIscsi);
    } else if ((f.flags & kIscsi) != 0) {
      counts.AddIscsi(port);
      f.pf_allocation = 0;
    }
    if ((cap & kCapFcoe) == 0) {
      f.flags &= static_cast<std::uint8_t>(~kFcoe);
    } else if ((f.flags & kFcoe) != 0) {
      counts.AddFcoe(port);
      f.pf_allocation = 0;
    }
    if ((f.flags & kStorage) == kStorage) {
      if (!adjust) return Fail(kCheck, kCmdTooManyStorageFunctions, "Too many storage functions on a function");
      f.flags = KeepOneStorage(f.flags, i);
    }
    if (applyModeDefaults) {
      if ((f.flags & kStorage) == 0 && (cap & kCapEthernet) != 0 && (cap & (kCapIscsi | kCapFcoe)) != 0 &&
          f.pf_allocation == 0) {
        f.pf_allocation = 16;
      }
      if (varden) {
        if (i < 8 || epMode) {
          f.flags |= kEnabled | kEthernet;
        } else {
          f.flags = 0;
        }
      }
    }
    if (f.min_bw > f.max_bw) {
      if (!adjust) return FailBandwidth(kCheck, f.min_bw, i, f.max_bw);
      f.min_bw = 0;
    }
    counts.AddSums(port, f.min_bw, f.pf_allocation);
  }

  if (layout.Ports() == 0) return Pass(kCheck);
  std::uint64_t adapterAllocation = 0;
  for (std::uint32_t p = 0; p < layout.ExaminedPorts(); ++p) adapterAllocation += counts.allocation[p];

  const bool strictLine = (IsWkbAdapter(info) || IsLkaAdapter(info) || IsLkpAdapter(info)) && !IsTkmoSupported(info);
  for (std::uint32_t p = 0; p < layout.ExaminedPorts(); ++p) {
    if (strictLine && cfg.mode_flags != 0 && counts.iscsi[p] != 0 && counts.fcoe[p] != 0) {
      if (!adjust) return Fail(kCheck, kCmdTooManyStorageFunctions, "more than 1 storage function on a port");
      // An even port keeps FCoE on its first FCoE-capable function, an odd port iSCSI on its
      // first iSCSI-capable one; the other protocol's first capable function gives it up.
      NUXX_FUNC_PART_CFG* fcoe = FirstCapable(cfg, layout.Ports(), p, kCapFcoe);
      NUXX_FUNC_PART_CFG* iscsi = FirstCapable(cfg, layout.Ports(), p, kCapIscsi);
      if (fcoe != nullptr && iscsi != nullptr) {
        if (p % 2 == 0) {
          fcoe->flags |= kFcoe;
          iscsi->flags &= static_cast<std::uint8_t>(~kIscsi);
          iscsi->pf_allocation = 0;
        } else {
          iscsi->flags |= kIscsi;
          fcoe->flags &= static_cast<std::uint8_t>(~kFcoe);
          fcoe->pf_allocation = 0;
        }
      }
    } else if (!adjust && counts.Storage(p) > 2) {
      return Fail(kCheck, kCmdTooManyStorageFunctions, "Too many storage functions on a port");
    }
    if (AllocationExceeded(info, counts.allocation[p], adapterAllocation)) {
      if (!adjust) return Fail(kCheck, kCmdTooManyPf, "Too many PFs on a port");
      for (std::uint32_t k = 0; k < kCurrentFunctions; ++k) {
        if ((cfg.func[k].flags & kStorage) == 0) cfg.func[k].pf_allocation = DefaultAllocation(k);
      }
    }
    if (!FullOrNoBandwidth(counts.bandwidth[p])) {
      if (!adjust) return FailPortBandwidth(kCheck, counts.bandwidth[p], p);
      for (NUXX_FUNC_PART_CFG& f : cfg.func) f.min_bw = 0;
    }
  }
  return Pass(kCheck);
}

}  // namespace skelder::cli
