/*
 * Reads and writes the adapter's partitioning and SR-IOV settings. The NUXX setters identify the
 * adapter, copy the NVM's NVM_CFG1 image into memory, edit the copy and store it whole at the end,
 * so a refused value leaves the NVM as it was; SetLKPSRIOVforSF stores NVM options instead. Two
 * copies of NVM_CFG1 are in play: the live one from identification supplies the device
 * capabilities for the function rules, the NVM's holds the settings. Functions are numbered device
 * * 8 + function, and nvm_func_index must translate that number before a function's NVM area is
 * addressed.
 */
#include "vykmapi/current/nic_partition.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "runtime/trace.h"
#include "vykmapi/current/board_skus.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/nvm_options.h"
#include "vykmapi/current/partition_flags.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

// This limit and the next bound both the VFs of one function and the sum over the even or the odd
// functions.
constexpr std::uint32_t kWkbVfLimit = 120;
constexpr std::uint32_t kLkaVfLimit = 192;
// 127 is also the largest count that fits the seven-bit VF field.
constexpr std::uint32_t kSriovVfLimit = 127;
constexpr std::uint16_t kOptionNumberOfVfs = 74;
constexpr std::uint16_t kOptionEnableSriov = 70;
constexpr std::uint16_t kOwnTransaction = 0x1E;

// Owns the buffer, so each early return of the callers frees it.
struct Image {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::uint8_t* get() const { return bytes.get(); }
};

// The NVM's NVM_CFG1 image.
std::uint32_t ReadImage(AdapterRecord* rec, Image* image) {
  image->bytes.reset(new (std::nothrow) std::uint8_t[kNvmCfg1Size]());
  if (!image->bytes) return VYKMAPI_MEMALLOC;
  return ReadNvmCfg1Image(rec, image->get());
}

// The live NVM_CFG1 copy identification reads.
struct Live {
  // Not zero-filled, unlike Image: the contents count only after identification has succeeded.
  std::unique_ptr<std::uint8_t[]> cfg{new (std::nothrow) std::uint8_t[kNvmCfg1Size]};
  bool ok() const { return cfg != nullptr; }
};

// Four-port adapters use the low two bits, others the lowest bit: function 6 is on port 2 of four,
// or on port 0 of two.
std::uint32_t PortOf(const AdapterRecord* rec, std::uint32_t f) { return rec->uMaxPhyPorts == 4 ? f & 3 : f & 1; }

// The NVM function area of partition function f.
std::uint32_t FnArea(const AdapterRecord* rec, std::uint32_t f) { return FunctionArea(nvm_func_index(rec, f)); }

std::uint64_t ReadMac(const std::uint8_t* cfg, std::uint32_t upper_at) {
  std::uint64_t mac = 0;
  nvm_mac_to_u64(&mac, Cfg1Word(cfg, upper_at), Cfg1Word(cfg, upper_at + 4));
  return mac;
}

// Each word is byte-swapped and the first becomes the low half: 0x01020304 and 0x05060708 give
// 0x0807060504030201. WriteName is the exact inverse.
std::uint64_t ReadName(const std::uint8_t* cfg, std::uint32_t at) {
  return std::uint64_t{__builtin_bswap32(Cfg1Word(cfg, at))} |
         (std::uint64_t{__builtin_bswap32(Cfg1Word(cfg, at + 4))} << 32);
}

// The lowest byte of the number is the first of the address: 0x060504030201 is stored as
// 0x00000102 and 0x03040506. Bits 48 and up are dropped.
bool WriteMac(std::uint8_t* cfg, std::uint32_t upper_at, std::uint64_t mac) {
  // Both words are written before the results are joined; calling the second write inside the ||
  // would skip it whenever the first word changed.
  const bool upper = Cfg1SetWord(cfg, upper_at, __builtin_bswap32(static_cast<std::uint32_t>(mac << 16)));
  const bool lower = Cfg1SetWord(cfg, upper_at + 4, __builtin_bswap32(static_cast<std::uint32_t>(mac >> 16)));
  return upper || lower;
}

bool WriteName(std::uint8_t* cfg, std::uint32_t at, std::uint64_t name) {
  const bool first = Cfg1SetWord(cfg, at, __builtin_bswap32(static_cast<std::uint32_t>(name)));
  const bool second = Cfg1SetWord(cfg, at + 4, __builtin_bswap32(static_cast<std::uint32_t>(name >> 32)));
  return first || second;
}


// The capability rules by port count for a function whose NVM byte is zero.
std::uint32_t PortCountCaps(const AdapterRecord* rec, std::uint32_t f, std::uint32_t d) {
  if ((rec->flags & kFlagLkp) != 0) return 0;
  // In d, 1 stands for Ethernet, 2 for FCoE, 4 for iSCSI, 8 for RoCE and 16 for iWARP. What is
  // granted here does not depend on the function number.
  std::uint32_t caps = ((d & 1) != 0 ? kCapEthernet : 0) | ((d & 8) != 0 ? kCapRoce : 0);
  if ((d & 16) != 0 && ((rec->flags & kFlagLka) != 0 || IsWkbIwarpSku(rec) != 0)) caps |= kCapIwarp;
  struct Rule {
    std::uint32_t ports;
    std::uint32_t first, last;  // the functions the rule serves
    std::uint32_t device_bit;   // 0: RDMA (RoCE and iWARP)
    std::uint32_t cap;
    const char* log;
  };
  // Rows are matched by port count and function range, and only ever add capabilities. On a
  // two-port adapter function 3 gains FCoE through the second row if d has 2; function 6 matches
  // no row.
  static constexpr Rule kRules[] = {
      {2, 0, 1, 0, 0, "GetAdjustedFuncCap() : On dual port adapter, RDMA can only be enabled on Function Index 0 and/or 1.\r\n"},
      {2, 2, 3, 2, kCapFcoe, "GetAdjustedFuncCap() : On dual port adapter, FCoE can only be enabled on Function Index 2 and/or 3.\r\n"},
      {2, 4, 5, 4, kCapIscsi, "GetAdjustedFuncCap() : On dual port adapter, iSCSI can only be enabled on Function Index 4 and/or 5.\r\n"},
      {4, 0, 3, 0, 0, "GetAdjustedFuncCap() : On quad port adapter, RDMA can only be enabled on Function Index 0 to 3.\r\n"},
      {4, 4, 7, 2, kCapFcoe, "GetAdjustedFuncCap() : On quad port adapter, FCoE can only be enabled on Function Index 4 to 7.\r\n"},
      {4, 8, 11, 4, kCapIscsi, "GetAdjustedFuncCap() : On quad port adapter, iSCSI can only be enabled on Function Index 8 to 11.\r\n"},
      {1, 0, 0, 0, 0, "GetAdjustedFuncCap() : On single port adapter, RDMA can only be enabled on Function Index 0.\r\n"},
      {1, 2, 2, 2, kCapFcoe, "GetAdjustedFuncCap() : On single port adapter, FCoE can only be enabled on Function Index 2.\r\n"},
      {1, 4, 4, 4, kCapIscsi, "GetAdjustedFuncCap() : On single port adapter, iSCSI can only be enabled on Function Index 4.\r\n"},
  };
  for (const Rule& r : kRules) {
    if (r.ports != rec->uMaxPhyPorts || f < r.first || f > r.last) continue;
    // For a row whose device_bit is 0 the cap column is not read; RoCE and iWARP are each taken
    // from d.
    const std::uint32_t add = r.device_bit == 0 ? ((d & 8) != 0 ? kCapRoce : 0) | ((d & 16) != 0 ? kCapIwarp : 0)
                                                : ((d & r.device_bit) != 0 ? r.cap : 0);
    if (add != 0) MapiDebugPrint(kLogInfo, "%s", r.log);
    caps |= add;
  }
  return caps;
}

// GetAdjustedFuncCap for a record identified already.
std::uint32_t AdjustedCaps(const AdapterRecord* rec, std::uint32_t f, std::uint32_t c, std::uint32_t d) {
  // A nonzero NVM byte is translated bit by bit and no port rule applies. Its single RDMA bit, 8,
  // becomes RoCE, iWARP or both as the device allows: c = 9 with d = 16 gives Ethernet and iWARP.
  if (c != 0) {
    const std::uint32_t caps = ((c & 1) != 0 ? kCapEthernet : 0) | ((c & 4) != 0 ? kCapIscsi : 0) |
                               ((c & 2) != 0 ? kCapFcoe : 0) | ((c & 8) != 0 && (d & 8) != 0 ? kCapRoce : 0) |
                               ((c & 8) != 0 && (d & 16) != 0 ? kCapIwarp : 0);
    MapiDebugPrint(kLogInfo,
                   "GetAdjustedFuncCap() non-zero Function Capability. Returning the same value = %u, Function index = "
                   "%u\r\n",
                   caps, f);
    return caps;
  }
  // Clearing the bits worth 4 and 8 leaves the place within a group of four: 6, 10 and 14 all
  // become 2. On a quad-port SKU the third and fourth of each group get no capabilities.
  const std::uint32_t group = f & ~12u;
  if (IsQuadPortSku(rec) != 0 && (group == 2 || group == 3)) return 0;
  return PortCountCaps(rec, f, d);
}

// The multi-function mode as partition flags: 36 for a mode the record does not know.
std::uint32_t ModeFlags(const std::uint8_t* cfg, std::uint32_t* flags) {
  // The caller's flags are edited in place, and an unknown mode leaves them untouched.
  const std::uint32_t mode = Cfg1Get(cfg, kCfgMfMode);
  if (mode == kMfPartitions) {
    *flags |= kModePartitions;
  } else if (mode == kMfTkmo) {
    *flags |= kModeTkmo;
  } else if (mode == kMfSingle) {
    *flags &= ~kModePartitions;
  } else {
    MapiDebugPrint(kLogError, "GetNUXXNicPartCfg() : Unsupported MF_MODE (%u) uTmpVal (%u)\r\n", mode, Cfg1Word(cfg, 0));
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return VYKMAPI_OK;
}


// Adds the allocation check in front of the global function of the same name, which the leading ::
// selects.
std::uint32_t IdentifyForWrite(AdapterRecord* rec, const char* routine, Live* live) {
  if (!live->ok()) return VYKMAPI_MEMALLOC;
  return ::IdentifyForWrite(rec, routine, live->cfg.get());
}

// The NVM function index of the record's own function; 5 when it lies beyond the sixteen.
std::uint32_t OwnFunctionIndex(const AdapterRecord* rec, const char* routine, std::uint32_t* index) {
  *index = nvm_func_index(rec, (rec->pci_device * 8) | rec->function_no);
  // The index selects a function area inside the image, so one past the table must not get
  // through. Device 1, function 2 is looked up as number 10.
  if (*index < kNvmFunctionCount) return VYKMAPI_OK;
  MapiDebugPrint(kLogError, "%s() NVM function index %u is not one of the sixteen\r\n", routine, *index);
  return VYKMAPI_INVALID_PARAMETER;
}

}  // namespace

// Bit 0 outranks the rest, so 7 gives 0. The test for both direction bits has to precede the
// single ones, or 6 would end as 2 instead of 3.
std::uint32_t FlowControlFromNvm(std::uint32_t bits) {
  if ((bits & 1) != 0) return 0;
  if ((bits & 6) == 6) return 3;
  if ((bits & 2) != 0) return 2;
  if ((bits & 4) != 0) return 1;
  return 4;
}

bool FlowControlToNvm(std::uint32_t code, std::uint32_t* bits) {
  // The inverse of FlowControlFromNvm for codes 0 to 4: code 3 stores 6, which reads back as 3,
  // and code 4 stores 0. A larger code is refused and leaves the output alone.
  constexpr std::uint32_t kFlowToNvm[] = {1, 4, 2, 6, 0};
  if (code >= std::size(kFlowToNvm)) return false;
  *bits = kFlowToNvm[code];
  return true;
}

// Hands the marked bandwidths to the running driver, function by function. A failure makes the
// result false but does not stop the loop, so the remaining functions still get their values.
bool ApplyNparBandwidths(const AdapterRecord* rec, const NparBandwidths& bw, const char* routine) {
  bool all = true;
  for (std::uint32_t f = 0; f < kNvmCfg1Functions; ++f) {
    if (!bw.update[f]) continue;
    std::string name;
    {
      // The lock covers only the walk through the list; the name is copied out so that the driver
      // call runs without the lock and without a pointer into a record.
      LibraryLock lock;
      for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
        if (r->pci_domain == rec->pci_domain && r->pci_bus == rec->pci_bus && r->pci_device == f / 8 &&
            r->function_no == f % 8) {
          name = r->service_name;
          break;
        }
      }
    }
    NativeBandwidth b{};
    // A minimum of 0 goes to the driver as 1; the NVM image keeps the 0.
    b.minimum = bw.min[f] == 0 ? 1 : bw.min[f];
    b.maximum = bw.max[f];
    MapiDebugPrint(kLogInfo, "[%s]->%x:%x:%x:%x %u  %u\n", name.c_str(), rec->pci_domain, rec->pci_bus, f / 8, f % 8,
                   b.minimum, b.maximum);
    // A marked function with no record in the list has an empty name and counts as a failure too.
    if (name.empty() || vyk_native_set_npar_bw(name.c_str(), &b) != 0) {
      MapiDebugPrint(kLogError, "%s vyk_native_set_npar_bw() failed, Reboot required", routine);
      all = false;
    }
  }
  return all;
}

namespace {

std::uint32_t StoreCfg(AdapterRecord* rec, const std::uint8_t* cfg) {
  return nvm_store_cfg(rec->service_name, "-cfg", cfg, kNvmCfg1Size);
}

}  // namespace

std::uint32_t GetAdjustedFuncCap(AdapterRecord* rec, std::uint32_t function, std::uint32_t function_caps,
                                 std::uint32_t device_caps) {
  // Only the port-count rules need an identified record, so a nonzero capability byte skips
  // identification. A failed identification answers 0, which a caller cannot tell from a function
  // without capabilities.
  if (function_caps == 0) {
    const std::uint32_t group = function & ~12u;
    if (IsQuadPortSku(rec) != 0 && (group == 2 || group == 3)) return 0;
    if (IdentifyNUXXPort(rec, nullptr) != 0) return 0;
  }
  return AdjustedCaps(rec, function, function_caps, device_caps);
}

std::uint32_t GetNUXXNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg) {
  Live live;
  if (!live.ok()) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = IdentifyNUXXPort(rec, live.cfg.get()); s != 0) return s;
  // Taken from the live copy, because it steers AdjustedCaps; the settings reported below come
  // from the NVM image.
  const std::uint32_t d = Cfg1Get(live.cfg.get(), kCfgDeviceCaps);
  Image image;
  if (std::uint32_t s = ReadImage(rec, &image); s != 0) return s;
  const std::uint8_t* nvm = image.get();
  const std::uint32_t version = cfg->version;
  if (version < 1 || version > 8) {
    MapiDebugPrint(kLogError, "GetNUXXNicPartCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  // The version the caller puts in decides which fields are filled: 5 and up get SR-IOV,
  // addresses, VF counts and capabilities, 8 also the device capabilities. Mode, ports, bandwidths
  // and flags are filled for each accepted version.
  if (version == 8) cfg->device_caps = Cfg1Get(nvm, kCfgDeviceCaps);
  if (version >= 5) {
    cfg->sriov_enabled = Cfg1Get(nvm, kCfgSriov);
    for (std::uint32_t f = 0; f < kNvmCfg1Functions; ++f) {
      NUXX_FUNC_PART_CFG& fn = cfg->func[f];
      const std::uint32_t area = FnArea(rec, f);
      fn.mac = ReadMac(nvm, kFuncMacUpper + area);
      fn.node_wwn = ReadName(nvm, kFuncNodeName + area);
      fn.port_wwn = ReadName(nvm, kFuncPortName + area);
      fn.pf_allocation = Cfg1Get(nvm, kFuncVfCount, area);
      fn.capabilities = AdjustedCaps(rec, f, Cfg1Get(nvm, kFuncCaps, area), d);
    }
  }
  // An unknown mode ends the call here, with the fields above already written and ports,
  // bandwidths and flags not.
  if (std::uint32_t s = ModeFlags(nvm, &cfg->mode_flags); s != 0) return s;
  for (std::uint32_t p = 0; p < rec->uMaxPhyPorts; ++p) {
    NUXX_PORT_PART_CFG& port = cfg->port[p];
    port.flow_control = static_cast<std::uint8_t>(FlowControlFromNvm(Cfg1Get(nvm, kPortFlowControl, PortArea(p))));
    port.port_flags = Cfg1Get(nvm, kPortFlags, PortArea(p));
    port.mac = ReadMac(nvm, kPortMacUpper + PortArea(p));
  }
  McpPublicArea pub(rec);
  for (std::uint32_t f = 0; f < kNvmCfg1Functions; ++f) {
    NUXX_FUNC_PART_CFG& fn = cfg->func[f];
    const std::uint32_t i = nvm_func_index(rec, f);
    const std::uint32_t area = FunctionArea(i);
    fn.min_bw = static_cast<std::uint8_t>(Cfg1Get(nvm, kFuncMinBw, area));
    fn.max_bw = static_cast<std::uint16_t>(Cfg1Get(nvm, kFuncMaxBw, area));
    // A hidden function reports its bandwidths but no flags, and adds no RDMA flag to its port.
    // SetNUXXNicPartCfg mirrors this by hiding a function whose flags are 0.
    if (Cfg1Get(nvm, kFuncHidden, area) != 0) {
      fn.flags = 0;
      continue;
    }
    const std::uint32_t personality = Cfg1Get(nvm, kFuncPersonality, area);
    std::uint8_t flags = kFnEnabled;
    // Personality 0 is Ethernet, with RDMA as two separate bits, so 3 reports RoCE and iWARP
    // together; 1 is iSCSI and 2 FCoE. Any other value leaves only the enabled flag.
    if (personality == 0) {
      const std::uint32_t rdma = Cfg1Get(nvm, kFuncRdma, area);
      flags |= kFnEthernet | ((rdma & 1) != 0 ? kFnRoce : 0) | ((rdma & 2) != 0 ? kFnIwarp : 0);
    } else if (personality == 1) {
      flags |= kFnIscsi;
    } else if (personality == 2) {
      flags |= kFnFcoe;
    }
    // The OR keeps bits that were in the field on entry, so a caller must clear the structure to
    // get exactly the NVM's state.
    fn.flags |= flags;
    const std::uint32_t p = PortOf(rec, f);
    // Word 10 of the base function's public block, only for a port's base function; a word that
    // cannot be read reads 0 (reg_read logs it), as identification leaves an unreadable area.
    std::uint32_t word10 = 0;
    // The test f == p picks the first function of each port: 0 to 3 with four ports, 0 and 1 with
    // two.
    if (f == p) pub.Function(i, kPublicFunctionFlagsWord, &word10);
    if (f == p && (word10 & 1) == 0) {
      if ((flags & kFnRoce) != 0) cfg->port[p].port_flags |= kPortRoce;
      if ((flags & kFnIwarp) != 0) cfg->port[p].port_flags |= kPortIwarp;
    }
  }
  return VYKMAPI_OK;
}

// Checks and edits alternate on the in-memory image and the store comes last, so any refusal on
// the way simply drops the copy. Bandwidth changes are tracked apart from all others, because they
// alone can take effect through the driver without a reboot.
std::uint32_t SetNUXXNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg) {
  Live live;
  if (std::uint32_t s = IdentifyForWrite(rec, "SetNUXXNicPartCfg", &live); s != 0) return s;
  if ((cfg->mode_flags & kModeTkmo) != 0 && IsTkmoSku(rec) == 0) {
    MapiDebugPrint(kLogError, "SetNUXXNicPartCfg()Tkmo mode is not supported");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const std::uint32_t d = Cfg1Get(live.cfg.get(), kCfgDeviceCaps);
  Image image;
  if (std::uint32_t s = ReadImage(rec, &image); s != 0) return s;
  std::uint8_t* nvm = image.get();
  const std::uint32_t version = cfg->version;
  if (version < 1 || version > 8) {
    MapiDebugPrint(kLogError, "SetNUXXNicPartCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  // With neither partitions nor Tkmo mode, RDMA is chosen by the port flags and written to each
  // port's first function; otherwise it is chosen by each function's own flags.
  const bool single_rdma = (cfg->mode_flags & (kModePartitions | kModeTkmo)) == 0;
  bool changed = false;

  if (version >= 5) {
    const bool wkb = (rec->flags & kFlagWkb) != 0;
    const std::uint32_t limit = wkb ? kWkbVfLimit : kLkaVfLimit;
    std::uint32_t path_sum[2] = {};
    for (std::uint32_t f = 0; f < kNvmCfg1Functions; ++f) {
      const NUXX_FUNC_PART_CFG& fn = cfg->func[f];
      const std::uint32_t v = fn.pf_allocation;
      const std::uint32_t phy = Cfg1Get(nvm, kPortPhyCfgUpper, PortArea(PortOf(rec, f)));
      // The chip limit applies on Wkb and Lka, the multiple of 8 everywhere: 16 passes, 20 is
      // refused, 0 passes.
      if (((wkb || (rec->flags & kFlagLka) != 0) && v > limit) || v % 8 != 0) {
        return PartitionRefused("SetNUXXNicPartCfg() invalid pf_allocation %u\r\n", v);
      }
      // The VF count field holds seven bits.
      if (v > (FieldMask(kFuncVfCount) >> kFuncVfCount.shift)) {
        return PartitionRefused("SetNUXXNicPartCfg() pf_allocation %u does not fit the NVM\r\n", v);
      }
      // VFs are refused when bits 2 and 3 of the port's PHY word are both set: 0x0C refuses them,
      // 0x04 does not.
      if (v != 0 && (phy & 0xFF) != 0 && (phy & 0x0C) == 0x0C) {
        return PartitionRefused("SetNUXXNicPartCfg() pf_allocation %u is not allowed with this PHY configuration\r\n", v);
      }
      if (v != 0 && (fn.flags & (kFnIscsi | kFnFcoe)) != 0) {
        return PartitionRefused("SetNUXXNicPartCfg() pf_allocation %u on a storage function\r\n", v);
      }
      // Even and odd functions form the two paths. On Wkb, functions 0 and 2 with 64 VFs each pass
      // alone, but their 128 exceed the path's 120.
      path_sum[f & 1] += v;
      changed |= Cfg1Set(nvm, kFuncVfCount, v, FnArea(rec, f));
    }
    for (std::uint32_t path = 0; path < 2; ++path) {
      if (path_sum[path] > limit) return PartitionRefused("SetNUXXNicPartCfg() VFs of a path exceed the limit (%u)\r\n", path_sum[path]);
    }
  }
  // All three addresses are written for every function, so a caller who wants to keep one must
  // pass in the value it has now.
  if (version >= 2) {
    for (std::uint32_t f = 0; f < kNvmCfg1Functions; ++f) {
      const std::uint32_t area = FnArea(rec, f);
      changed |= WriteMac(nvm, kFuncMacUpper + area, cfg->func[f].mac);
      changed |= WriteName(nvm, kFuncNodeName + area, cfg->func[f].node_wwn);
      changed |= WriteName(nvm, kFuncPortName + area, cfg->func[f].port_wwn);
    }
  }
  bool port_roce[kNvmCfg1Ports] = {}, port_iwarp[kNvmCfg1Ports] = {};
  for (std::uint32_t p = 0; p < rec->uMaxPhyPorts; ++p) {
    const NUXX_PORT_PART_CFG& port = cfg->port[p];
    std::uint32_t bits = 0;
    if (!FlowControlToNvm(port.flow_control, &bits)) {
      return PartitionRefused("SetNUXXNicPartCfg() unknown flow control %u\r\n", port.flow_control);
    }
    changed |= Cfg1Set(nvm, kPortFlowControl, bits, PortArea(p));
    port_roce[p] = (port.port_flags & kPortRoce) != 0;
    port_iwarp[p] = (port.port_flags & kPortIwarp) != 0;
    // The RDMA bits are stripped because the NVM keeps them in the functions' RDMA field; the two
    // arrays carry them to the function loop.
    changed |= Cfg1Set(nvm, kPortFlags, port.port_flags & ~(kPortRoce | kPortIwarp), PortArea(p));
  }
  NparBandwidths bw;
  std::uint32_t min_sum[kNvmCfg1Ports] = {};
  for (std::uint32_t f = 0; f < kNvmCfg1Functions; ++f) {
    const NUXX_FUNC_PART_CFG& fn = cfg->func[f];
    const std::uint32_t p = PortOf(rec, f);
    const std::uint32_t area = FnArea(rec, f);
    const std::uint8_t flags = fn.flags;
    if ((flags & kFnIscsi) != 0 && (flags & kFnFcoe) != 0) {
      return PartitionRefused("SetNUXXNicPartCfg() both FCOE and iSCSI are enumerated %u\r\n", f);
    }
    const std::uint32_t cap = AdjustedCaps(rec, f, Cfg1Get(nvm, kFuncCaps, area), d);
    std::uint32_t personality = 0;
    // A storage flag without the matching capability is not refused; the personality falls back to
    // 0, Ethernet.
    if ((flags & kFnIscsi) != 0) personality = (cap & kCapIscsi) != 0 ? 1 : 0;
    if ((flags & kFnFcoe) != 0) personality = (cap & kCapFcoe) != 0 ? 2 : 0;
    // Applied after the protocol is chosen, so on top of FCoE's 2 it makes 3.
    if ((flags & kFnStorageModifier) != 0) personality |= 1;
    changed |= Cfg1Set(nvm, kFuncPersonality, personality, area);
    if (single_rdma) {
      if (f == p) changed |= Cfg1Set(nvm, kFuncRdma, (port_roce[p] ? 1 : 0) | (port_iwarp[p] ? 2 : 0), area);
    } else {
      changed |= Cfg1Set(nvm, kFuncRdma, ((flags & kFnRoce) != 0 ? 1 : 0) | ((flags & kFnIwarp) != 0 ? 2 : 0), area);
    }
    if (fn.min_bw > kMaxBandwidth) return PartitionRefused("SetNUXXNicPartCfg() min_bw exceed 100, %u\r\n", fn.min_bw);
    if (fn.max_bw > kMaxBandwidth) return PartitionRefused("SetNUXXNicPartCfg() max_bw exceed 100, %u\r\n", fn.max_bw);
    min_sum[p] += fn.min_bw;
    // Both fields are written before the test, and the results stay out of changed, so that a call
    // altering only bandwidths reaches the driver path at the end.
    const bool min_changed = Cfg1Set(nvm, kFuncMinBw, fn.min_bw, area);
    const bool max_changed = Cfg1Set(nvm, kFuncMaxBw, fn.max_bw, area);
    if (min_changed || max_changed) {
      bw.update[f] = true;
      bw.min[f] = fn.min_bw;
      bw.max[f] = fn.max_bw;
      MapiDebugPrint(kLogInfo, "SetNUXXNicPartCfg() bSetBandWidth[%u] = TRUE\r\n", f);
    }
    // Flags of 0 hide the function and any other value shows it again.
    changed |= Cfg1Set(nvm, kFuncHidden, flags == 0 ? 1 : 0, area);
  }
  for (std::uint32_t p = 0; p < kNvmCfg1Ports; ++p) {
    // The minimums of a port are shares of the whole: 25, 25 and 50 pass, 30 and 30 are refused,
    // and all zeros mean that none are set.
    if (min_sum[p] != 0 && min_sum[p] != 100) {
      MapiDebugPrint(kLogError, "SetNUXXNicPartCfg() port%u relative bandwidth is not 100 (%u)\r\n", p, min_sum[p]);
      return VYKMAPI_INVALID_PARAMETER;
    }
  }

  // Partition mode wins when the caller sets both mode flags, and single mode is what remains when
  // neither is set.
  std::uint32_t mode = kMfSingle;
  if ((cfg->mode_flags & kModePartitions) != 0) {
    mode = kMfPartitions;
    if ((cfg->mode_flags & kModeRdmaOff) != 0 && (Cfg1Get(nvm, kCfgDeviceCaps) & (8 | 16)) != 0) {
      MapiDebugPrint(kLogInfo, "SetNUXXNicPartCfg()Trying to Enable NPAR,Disable RDMA perPF\n");
      // Runs after the function loop, so it overrides the RDMA bits written there. The areas are
      // addressed directly, as every one of them is cleared and no translation is needed.
      for (std::uint32_t i = 0; i < kNvmCfg1Functions; ++i) changed |= Cfg1Set(nvm, kFuncRdma, 0, FunctionArea(i));
    }
  } else if ((cfg->mode_flags & kModeTkmo) != 0) {
    mode = kMfTkmo;
  }
  // Both fields are set before the results are tested; inside the || the SR-IOV write would be
  // skipped when the mode changed.
  const bool mode_changed = Cfg1Set(nvm, kCfgMfMode, mode);
  const bool sriov_changed = Cfg1Set(nvm, kCfgSriov, cfg->sriov_enabled);
  // These changes need a reboot anyway, so the driver call is left out even when bandwidths
  // changed as well.
  if (mode_changed || sriov_changed || changed) {
    if (std::uint32_t s = StoreCfg(rec, nvm); s != 0) return s;
    return VYKMAPI_REBOOT_REQUIRED;
  }
  // Reached when at most bandwidths differ. The image is stored whether or not the driver took
  // them all; a function it did not take turns the answer into reboot required. With nothing
  // changed, no function is marked and the result is VYKMAPI_OK.
  const bool applied = ApplyNparBandwidths(rec, bw, "SetNUXXNicPartCfg");
  if (std::uint32_t s = StoreCfg(rec, nvm); s != 0) return s;
  return applied ? VYKMAPI_OK : VYKMAPI_REBOOT_REQUIRED;
}

// The enable flag belongs to the whole adapter, the VF count to the record's own function. Both
// come from the NVM image, so a stored change shows here before the reboot that applies it.
std::uint32_t GetSRIOVforSFNUXX(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count) {
  std::uint32_t index = 0;
  if (std::uint32_t s = OwnFunctionIndex(rec, "GetSRIOVforSFNUXX", &index); s != 0) return s;
  Image image;
  if (std::uint32_t s = ReadImage(rec, &image); s != 0) return s;
  *enabled = Cfg1Get(image.get(), kCfgSriov);
  *vf_count = Cfg1Get(image.get(), kFuncVfCount, FunctionArea(index));
  return VYKMAPI_OK;
}

std::uint32_t SetNUXXSRIOVforSF(AdapterRecord* rec, std::uint32_t enable, std::uint32_t vf_count) {
  Live live;
  if (std::uint32_t s = IdentifyForWrite(rec, "SetNUXXSRIOVforSF", &live); s != 0) return s;
  Image image;
  if (std::uint32_t s = ReadImage(rec, &image); s != 0) return s;
  if (vf_count > kSriovVfLimit) return PartitionRefused("SetNUXXSRIOVforSF() Invalid VF numbers  %u\n", vf_count);
  std::uint32_t index = 0;
  if (std::uint32_t s = OwnFunctionIndex(rec, "SetNUXXSRIOVforSF", &index); s != 0) return s;
  // Any nonzero enable is stored as 1. The results of both writes are ignored: the image is stored
  // and a reboot asked for even when the values were the same.
  Cfg1Set(image.get(), kCfgSriov, enable != 0 ? 1 : 0);
  Cfg1Set(image.get(), kFuncVfCount, vf_count, FunctionArea(index));
  if (std::uint32_t s = StoreCfg(rec, image.get()); s != 0) return s;
  return VYKMAPI_REBOOT_REQUIRED;
}

std::uint32_t SetLKPSRIOVforSF(AdapterRecord* rec, std::uint32_t enable, std::uint32_t vf_count) {
  // Both checks, count and function index, come before the first store, so a refused argument
  // writes nothing.
  if (vf_count > kSriovVfLimit) return PartitionRefused("SetLKPSRIOVforSF() Invalid VF numbers  %u\n", vf_count);
  std::uint32_t index = 0;
  if (std::uint32_t s = OwnFunctionIndex(rec, "SetLKPSRIOVforSF", &index); s != 0) return s;
  // Two transactions, each a store of the device change.
  if (std::uint32_t s = vyk_lkp_store_option_word(
          rec, {kOptionNumberOfVfs, static_cast<std::uint8_t>(index), vf_count}, kOwnTransaction);
      s != 0) {
    return s;
  }
  // The count goes first, so SR-IOV is not enabled when the count could not be stored. If this
  // second store fails, the new count remains in place.
  if (std::uint32_t s = vyk_lkp_store_option_word(rec, {kOptionEnableSriov, 0, enable}, kOwnTransaction); s != 0) {
    return s;
  }
  return VYKMAPI_REBOOT_REQUIRED;
}
