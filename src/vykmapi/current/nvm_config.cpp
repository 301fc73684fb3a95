#include "vykmapi/current/nvm_config.h"

#include <cstring>
#include <memory>
#include <new>

#include "vykmapi/current/board_skus.h"
#include "vykmapi/current/nic_partition_options.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_options.h"
#include "vykmapi/current/partition_flags.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_family.h"

namespace {

constexpr std::uint32_t kLkpVfLimit = 240;
constexpr std::uint32_t kOneGigabitMask = 1;

constexpr std::uint16_t kOptionEnableSriov = 70;
constexpr std::uint16_t kOptionNumberOfVfs = 74;
constexpr std::uint16_t kOptionDcbxMode = 26;
constexpr std::uint16_t kDcbxWriteFlags = 0x0E;

std::uint32_t PortOf(const AdapterRecord* rec, std::uint32_t f) { return rec->uMaxPhyPorts == 4 ? f & 3 : f & 1; }

std::uint64_t OptionMac(const std::uint32_t words[2]) {
  std::uint64_t mac = 0;
  nvm_mac_to_u64(&mac, words[0], words[1]);
  return mac;
}

std::uint64_t OptionName(const std::uint32_t words[2]) {
  return (std::uint64_t{__builtin_bswap32(words[1])} << 32) + __builtin_bswap32(words[0]);
}

// The option value of a read list entry, least significant byte first.
std::uint32_t EntryValue(const NvmCfgOption& o) {
  std::uint32_t v = 0;
  for (std::uint32_t k = 0; k < 4 && k < o.size; ++k) v |= std::uint32_t{o.data[k]} << (8 * k);
  return v;
}

// The record's own NVM function (the PCI location); 5 beyond the sixteen.
std::uint32_t OwnEntity(const AdapterRecord* rec, const char* routine, std::uint32_t* entity) {
  *entity = (rec->pci_device * 8) | rec->function_no;
  if (*entity < kNvmFunctionCount) return VYKMAPI_OK;
  MapiDebugPrint(kLogError, "%s() function %u is not one of the sixteen\r\n", routine, *entity);
  return VYKMAPI_INVALID_PARAMETER;
}

struct Values {
  std::unique_ptr<NicPartOptionValues> now{new (std::nothrow) NicPartOptionValues{}};
  std::unique_ptr<NicPartOptionValues> stored{new (std::nothrow) NicPartOptionValues{}};
  std::unique_ptr<std::uint8_t[]> live{new (std::nothrow) std::uint8_t[kNvmCfg1Size]()};
  bool ok() const { return now && stored && live; }
};

}  // namespace

std::uint32_t GetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg) {
  Values v;
  if (!v.ok()) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) {
    MapiDebugPrint(kLogError, "GetLKPNicPartCfg() IdentifyNUXXPort()failed(%u)", s);
    return s;
  }
  if (std::uint32_t s = GetLkPNvmCfgConfig(rec, v.now.get()); s != 0) return s;
  const NicPartOptionValues& o = *v.now;
  const std::uint32_t version = cfg->version;
  if (version > 8) {
    MapiDebugPrint(kLogError, "GetLKPNicPartCfg() unsupported version");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (version == 8) cfg->device_caps = o.device_capabilities;
  if (version >= 1 && version <= 4 && o.mf_mode == kMfPartitions) cfg->mode_flags |= kModePartitions;
  if (version >= 5) {
    cfg->sriov_enabled = o.sriov_enable;
    for (std::uint32_t f = 0; f < kNvmFunctionCount; ++f) {
      NUXX_FUNC_PART_CFG& fn = cfg->func[f];
      const std::uint32_t i = nvm_func_index(rec, f);
      if (i >= kNvmFunctionCount) continue;
      fn.pf_allocation = o.num_vfs_per_pf[i];
      fn.mac = OptionMac(o.mac[i]);
      fn.node_wwn = OptionName(o.node_wwn[i]);
      fn.port_wwn = OptionName(o.port_wwn[i]);
      fn.capabilities = GetAdjustedFuncCap(rec, f, o.npar_enabled_protocol[i], o.device_capabilities);
    }
    if (o.mf_mode == kMfPartitions) cfg->mode_flags |= kModePartitions;
  }
  if (o.mf_mode != kMfPartitions) {
    if (o.mf_mode == kMfTkmo) {
      cfg->mode_flags |= kModeTkmo;
    } else if (o.mf_mode == kMfSingle) {
      cfg->mode_flags &= ~kModePartitions;
    } else {
      MapiDebugPrint(kLogError, "GetLKPNicPartCfg():Unsupported MF_MODE (%u) uTmpVal (%u)\r\n", o.mf_mode, o.mf_mode);
      return VYKMAPI_NOT_SUPPORTED_NIC;
    }
  }
  for (std::uint32_t p = 0; p < rec->uMaxPhyPorts && p < kNvmCfg1Ports; ++p) {
    NUXX_PORT_PART_CFG& port = cfg->port[p];
    port.flow_control = static_cast<std::uint8_t>(FlowControlFromNvm(o.drvr_flow_control[p]));
    port.port_flags = o.default_enabled_protocol[p];
    port.mac = OptionMac(o.port_mac[p]);
  }
  McpPublicArea pub(rec);
  for (std::uint32_t f = 0; f < kNvmFunctionCount; ++f) {
    NUXX_FUNC_PART_CFG& fn = cfg->func[f];
    const std::uint32_t i = nvm_func_index(rec, f);
    if (i >= kNvmFunctionCount) continue;
    const std::uint32_t q = PortOf(rec, f);
    fn.min_bw = static_cast<std::uint8_t>(o.bandwidth_weight[i]);
    fn.max_bw = static_cast<std::uint16_t>(o.max_bandwidth[i]);
    if (o.func_hide[i] != 0) {
      fn.flags = 0;
      continue;
    }
    std::uint8_t flags = kFnEnabled;
    switch (o.func_personality[i]) {
      case 0:
        flags |= kFnEthernet | ((o.rdma_enablement[i] & 1) != 0 ? kFnRoce : 0) |
                 ((o.rdma_enablement[i] & 2) != 0 ? kFnIwarp : 0);
        break;
      case 1: flags |= kFnIscsi; break;
      case 2: flags |= kFnFcoe; break;
      default: break;
    }
    fn.flags |= flags;
    // Word 10 of the base function's public block (as GetNUXXNicPartCfg reads it).
    std::uint32_t word10 = 0;
    if (f == q) pub.Function(i, kPublicFunctionFlagsWord, &word10);
    if (f == q && (word10 & 1) == 0) {
      if ((flags & kFnRoce) != 0) cfg->port[q].port_flags |= kPortRoce;
      if ((flags & kFnIwarp) != 0) cfg->port[q].port_flags |= kPortIwarp;
    }
  }
  return VYKMAPI_OK;
}

namespace {

// What the setter works on from step to step: the stored option values, the new ones (their
// copy, which the steps change), the chip's live NVM_CFG1 copy, and what the port and function
// steps find for the later ones.
struct LkpPartWrite {
  LkpPartWrite(AdapterRecord* r, const NUXX_NIC_PART_CFG* c) : rec(r), cfg(c) {}
  AdapterRecord* rec;
  const NUXX_NIC_PART_CFG* cfg;
  Values v;
  bool port_roce[kNvmCfg1Ports] = {}, port_iwarp[kNvmCfg1Ports] = {};
  NparBandwidths bw;
  std::uint32_t min_sum[kNvmCfg1Ports] = {};

  NicPartOptionValues& now() { return *v.now; }
  const NicPartOptionValues& stored() const { return *v.stored; }
};

// The port identified with the chip's live configuration, Tkmo only on its SKUs, and the stored
// options read, the new values starting as their copy: 0, 36, or the failed step's status.
std::uint32_t StartLkpWrite(LkpPartWrite& w) {
  if (std::uint32_t s = IdentifyForWrite(w.rec, "SetLKPNicPartCfg", w.v.live.get(), false); s != 0) return s;
  if ((w.cfg->mode_flags & kModeTkmo) != 0 && IsTkmoSku(w.rec) == 0) {
    MapiDebugPrint(kLogError, "SetLKPNicPartCfg()Tkmo mode is not supported");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = GetLkPNvmCfgConfig(w.rec, w.v.stored.get()); s != 0) {
    MapiDebugPrint(kLogError, "SetLKPNicPartCfg() GetLkPNvmCfgConfig() Failed\n");
    return s;
  }
  *w.v.now = *w.v.stored;
  return VYKMAPI_OK;
}

// Versions 1 to 8 (else 54); from version 5 each function's VF count, in eights, at most
// 240 per function and per path, none on a 1 Gb/s port or a storage function: 0, or 5.
std::uint32_t SetVfCounts(LkpPartWrite& w) {
  const std::uint32_t version = w.cfg->version;
  if (version < 1 || version > 8) {
    MapiDebugPrint(kLogError, "SetLKPNicPartCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (version < 5) return VYKMAPI_OK;
  std::uint32_t path_sum[2] = {};
  for (std::uint32_t f = 0; f < kNvmFunctionCount; ++f) {
    const NUXX_FUNC_PART_CFG& fn = w.cfg->func[f];
    const std::uint32_t value = fn.pf_allocation;
    const std::uint32_t q = PortOf(w.rec, f);
    if (value > kLkpVfLimit) {
      return PartitionRefused("SetLKPNicPartCfg() 'pf_allocation' in func(%u) is (%u) and > 240\r\n", f, value);
    }
    if (value % 8 != 0) return PartitionRefused("SetLKPNicPartCfg() 'pf_allocation' in func(%u) is (%u)\r\n", f, value);
    // The port's management-firmware speed from the chip's configuration: 1 is a 1 Gb/s port.
    const std::uint32_t mask = (Cfg1Word(w.v.live.get(), 584 + PortArea(q)) >> 7) & 0xF;
    MapiDebugPrint(kLogInfo, "SetLKPNicPartCfg() MFWSpeedMask 0x%X\n", mask);
    if (value != 0 && mask == kOneGigabitMask) {
      if (w.rec->uMaxPhyPorts <= 2) return PartitionRefused("SetLKPNicPart()1G portPF allocation 1/2 port adapter check");
      if (q <= 1) return PartitionRefused("SetLKPNicPart()1G port PF allocation 4 port adapter check");
    }
    if (value != 0 && (fn.flags & (kFnIscsi | kFnFcoe)) != 0) {
      return PartitionRefused("SetLKPNicPartCfg() 'pf_allocation' %u on a storage function\r\n", value);
    }
    path_sum[f & 1] += value;
    w.now().num_vfs_per_pf[nvm_func_index(w.rec, f) & 15] = value;
  }
  for (std::uint32_t path = 0; path < 2; ++path) {
    if (path_sum[path] > kLkpVfLimit) {
      return PartitionRefused("SetNUXXLKAONicPartCfg() 'pf_allocation' on path (%u) > 240 for LKP %u\r\n", path,
                              path_sum[path]);
    }
  }
  return VYKMAPI_OK;
}

// Each port's flow control and enabled protocols, its RoCE and iWARP kept for the
// functions: 0, or 5 for a flow control code above 4.
std::uint32_t SetPortOptions(LkpPartWrite& w) {
  for (std::uint32_t p = 0; p < w.rec->uMaxPhyPorts && p < kNvmCfg1Ports; ++p) {
    const NUXX_PORT_PART_CFG& port = w.cfg->port[p];
    std::uint32_t bits = 0;
    if (!FlowControlToNvm(port.flow_control, &bits)) {
      return PartitionRefused("SetLKPNicPartCfg() unknown flow control %u\r\n", port.flow_control);
    }
    w.now().drvr_flow_control[p] = bits;
    w.port_roce[p] = (port.port_flags & kPortRoce) != 0;
    w.port_iwarp[p] = (port.port_flags & kPortIwarp) != 0;
    if (w.port_roce[p]) MapiDebugPrint(kLogInfo, "SetLKPNicPartCfg() Enabling RoCE on Port No = %u\r\n", p);
    if (w.port_iwarp[p]) MapiDebugPrint(kLogInfo, "SetLKPNicPartCfg() Enabling iWARP on Port No = %u\r\n", p);
    w.now().default_enabled_protocol[p] = port.port_flags & ~(kPortRoce | kPortIwarp);
  }
  return VYKMAPI_OK;
}

// One function's personality, RDMA, bandwidths and hiding (RDMA from its port in single-function
// mode, from its own flags otherwise); a changed bandwidth marked for the run-time update. 0, or
// 5 for both storage protocols or a bandwidth above 100.
std::uint32_t SetFunctionOption(LkpPartWrite& w, std::uint32_t f, bool single_rdma) {
  NicPartOptionValues& now = w.now();
  const NicPartOptionValues& stored = w.stored();
  const NUXX_FUNC_PART_CFG& fn = w.cfg->func[f];
  const std::uint32_t i = nvm_func_index(w.rec, f) & 15;
  const std::uint32_t q = PortOf(w.rec, f);
  const std::uint8_t flags = fn.flags;
  if ((flags & kFnIscsi) != 0 && (flags & kFnFcoe) != 0) {
    return PartitionRefused("SetLKPNicPartCfg() both FCOE and iSCSI are enumerated %u\r\n", f);
  }
  const std::uint32_t cap = GetAdjustedFuncCap(w.rec, f, stored.npar_enabled_protocol[i], stored.device_capabilities);
  std::uint32_t personality = 0;
  if ((flags & kFnIscsi) != 0) personality = (cap & kCapIscsi) != 0 ? 1 : 0;
  if ((flags & kFnFcoe) != 0) personality = (cap & kCapFcoe) != 0 ? 2 : 0;
  if ((flags & kFnStorageModifier) != 0) personality |= 1;
  now.func_personality[i] = personality;
  if (single_rdma) {
    if (f == q) now.rdma_enablement[i] = (w.port_roce[q] ? 1 : 0) | (w.port_iwarp[q] ? 2 : 0);
  } else {
    now.rdma_enablement[i] = ((flags & kFnRoce) != 0 ? 1 : 0) | ((flags & kFnIwarp) != 0 ? 2 : 0);
  }
  if (fn.min_bw > kMaxBandwidth) return PartitionRefused("SetLKPNicPartCfg() min_bw exceed 100, %u\r\n", fn.min_bw);
  if (fn.max_bw > kMaxBandwidth) return PartitionRefused("SetLKPNicPartCfg() max_bw exceed 100, %u\r\n", fn.max_bw);
  w.min_sum[q] += fn.min_bw;
  now.bandwidth_weight[i] = fn.min_bw;
  now.max_bandwidth[i] = fn.max_bw;
  if (now.bandwidth_weight[i] != stored.bandwidth_weight[i] || now.max_bandwidth[i] != stored.max_bandwidth[i]) {
    w.bw.update[f] = true;
    w.bw.min[f] = fn.min_bw;
    w.bw.max[f] = fn.max_bw;
  }
  now.func_hide[i] = flags == 0 ? 1 : 0;
  return VYKMAPI_OK;
}

// Every function's options: 0, or 5.
std::uint32_t SetFunctionOptions(LkpPartWrite& w) {
  const bool single_rdma = (w.cfg->mode_flags & (kModePartitions | kModeTkmo)) == 0;
  for (std::uint32_t f = 0; f < kNvmFunctionCount; ++f) {
    if (std::uint32_t s = SetFunctionOption(w, f, single_rdma); s != 0) return s;
  }
  return VYKMAPI_OK;
}

// Every port's minimum bandwidths are 0 or 100 in all: 0, or 5.
std::uint32_t CheckPortBandwidths(const LkpPartWrite& w) {
  for (std::uint32_t p = 0; p < kNvmCfg1Ports; ++p) {
    if (w.min_sum[p] != 0 && w.min_sum[p] != 100) {
      MapiDebugPrint(kLogError, "SetLKPNicPartCfg() port%u relative bandwidth is not 100 (%u)\r\n", p, w.min_sum[p]);
      return VYKMAPI_INVALID_PARAMETER;
    }
  }
  return VYKMAPI_OK;
}

// The asked multi-function mode; partitions asked with RDMA off on a device with RDMA turn
// every function's RDMA off.
std::uint32_t ChooseMfMode(LkpPartWrite& w) {
  if ((w.cfg->mode_flags & kModePartitions) != 0) {
    if ((w.cfg->mode_flags & kModeRdmaOff) != 0 && (w.stored().device_capabilities & (8 | 16)) != 0) {
      MapiDebugPrint(kLogInfo, "SetLKPNicPartCfg()Trying to Enable NPAR,Disable RDMA perPF\n");
      for (std::uint32_t& r : w.now().rdma_enablement) r = 0;
    }
    return kMfPartitions;
  }
  return (w.cfg->mode_flags & kModeTkmo) != 0 ? kMfTkmo : kMfSingle;
}

// The mode and SR-IOV into the new values; when they stay and only bandwidths changed,
// the bandwidths go to the running functions at once. True when the change takes a reboot: a new
// mode or SR-IOV, anything besides the bandwidths, or a bandwidth the driver refused.
bool SettleMode(LkpPartWrite& w, std::uint32_t mode) {
  NicPartOptionValues& now = w.now();
  const NicPartOptionValues& stored = w.stored();
  // What besides the bandwidths changed decides whether they can be applied at once.
  NicPartOptionValues others = now;
  std::memcpy(others.bandwidth_weight, stored.bandwidth_weight, sizeof others.bandwidth_weight);
  std::memcpy(others.max_bandwidth, stored.max_bandwidth, sizeof others.max_bandwidth);
  std::uint32_t other_changes = 0;
  CountNicPartNVMCfgChanges(&others, &stored, &other_changes);
  bool reboot = other_changes != 0;
  if (mode == stored.mf_mode) {
    MapiDebugPrint(kLogInfo,
                   "SetLKPNicPartCfg NOT turning on NVM_CFG1_GLOB_MF_MODE_MASK because it is the same\r\n");
    if (w.cfg->sriov_enabled != stored.sriov_enable) {
      now.sriov_enable = w.cfg->sriov_enabled;
      reboot = true;
    } else if (other_changes == 0 && !ApplyNparBandwidths(w.rec, w.bw, "SetLKPNicPartCfg")) {
      reboot = true;
    }
  } else {
    MapiDebugPrint(kLogInfo, "SetLKPNicPartCfg turning on NVM_CFG1_GLOB_MF_MODE_MASK\r\n");
    now.mf_mode = mode;
    now.sriov_enable = w.cfg->sriov_enabled;
    reboot = true;
  }
  return reboot;
}

// Every changed option written in one list, each logged: `result`, or the write's
// status; the final status logged. 1 when the list cannot be allocated.
std::uint32_t WriteOptionList(LkpPartWrite& w, std::uint32_t result) {
  std::uint32_t count = 0;
  CountNicPartNVMCfgChanges(&w.now(), &w.stored(), &count);
  if (count != 0) {
    std::unique_ptr<NvmCfgOption[]> list(new (std::nothrow) NvmCfgOption[count]());
    if (!list) return VYKMAPI_MEMALLOC;
    FillNicPartNVMCfgValues(&w.now(), &w.stored(), list.get());
    for (std::uint32_t k = 0; k < count; ++k) {
      MapiDebugPrint(kLogInfo, "SET:: OptionNumber[%d] size[%d] entity [%d] value[0x%X] \n",
                     static_cast<int>(list[k].option_id), static_cast<int>(list[k].size),
                     static_cast<int>(list[k].entity), EntryValue(list[k]));
    }
    if (std::uint32_t s = vyk_lkp_set_nvm_cfg_list(w.rec, count, list.get()); s != 0) {
      MapiDebugPrint(kLogError, "SetLKPNicPartCfg vyk_lkp_set_nvm_cfg_list() failed\r\n");
      result = s;
    }
  }
  MapiDebugPrint(kLogInfo, "SetLKPNicPartCfg() returns %u\r\n", result);
  return result;
}

}  // namespace

std::uint32_t SetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg) {
  MapiDebugPrint(kLogInfo, "Entering SetLKPNicPartCfg()\n");
  LkpPartWrite w(rec, cfg);
  if (!w.v.ok()) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = StartLkpWrite(w); s != 0) return s;
  if (std::uint32_t s = SetVfCounts(w); s != 0) return s;
  if (std::uint32_t s = SetPortOptions(w); s != 0) return s;
  if (std::uint32_t s = SetFunctionOptions(w); s != 0) return s;
  if (std::uint32_t s = CheckPortBandwidths(w); s != 0) return s;
  const std::uint32_t mode = ChooseMfMode(w);
  const bool reboot = SettleMode(w, mode);
  return WriteOptionList(w, reboot ? VYKMAPI_REBOOT_REQUIRED : VYKMAPI_OK);
}

std::uint32_t GetSRIOVforSFLKP(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count) {
  std::uint32_t e = 0;
  if (std::uint32_t s = OwnEntity(rec, "GetSRIOVforSFLKP", &e); s != 0) return s;
  // SR-IOV is one global option, written for entity 0; the VF count is the function's.
  NvmCfgOption list[2] = {};
  list[0].option_id = kOptionEnableSriov;
  list[0].entity = 0;
  list[1].option_id = kOptionNumberOfVfs;
  list[1].entity = e;
  if (std::uint32_t s = vyk_lkp_get_nvm_cfg_list(rec, 2, list); s != 0) {
    MapiDebugPrint(kLogError, "GetSRIOVforSFLKP():vyk_lkp_get_nvm_cfg_list failed %u", s);
    return s;
  }
  const std::uint32_t on = EntryValue(list[0]);
  if (on == 0 || on == 1) *enabled = on;
  *vf_count = EntryValue(list[1]);
  return VYKMAPI_OK;
}

std::uint32_t GetLKPDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg) {
  if (cfg == nullptr) return VYKMAPI_INVALID_PARAMETER;
  // The DCBX mode is one global option, written for entity 0.
  NvmCfgOption option{};
  option.option_id = kOptionDcbxMode;
  option.entity = 0;
  if (std::uint32_t s = vyk_lkp_get_nvm_cfg_list(rec, 1, &option); s != 0) {
    MapiDebugPrint(kLogError, "GetLKPDcbNvramCfg():vyk_lkp_get_nvm_cfg_list failed %u", s);
    return s;
  }
  if (cfg->version != 1) {
    MapiDebugPrint(kLogError, "GetNUXXDDcbNvramCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const std::uint32_t mode = EntryValue(option);
  if (mode > 3) {
    MapiDebugPrint(kLogError, "GetLKPDcbNvramCfg() Invalid mode %u", mode);
    return VYKMAPI_INVALID_PARAMETER;
  }
  cfg->mode = mode;
  return VYKMAPI_OK;
}

std::uint32_t SetLKPDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg) {
  if (cfg == nullptr || cfg->mode > 3) {
    MapiDebugPrint(kLogError, "SetLKPDcbNvramCfg() Invalid dcb mode %u", cfg == nullptr ? 0 : cfg->mode);
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (std::uint32_t s = vyk_lkp_store_option_word(rec, {kOptionDcbxMode, 0, cfg->mode}, kDcbxWriteFlags); s != 0) {
    MapiDebugPrint(kLogError, "SetLKPDcbNvramCfg() vyk_lkp_set_nvm_cfg_option_internal() failed %u", s);
    return s;
  }
  return VYKMAPI_REBOOT_REQUIRED;
}
