// The configuration entry points held in NVM or in the driver. Three shapes: the lookup (the
// library lock only for finding the record), diagnostic mode for the call with or without the
// device test, each ending in the dispatch to the family routine by nic_type.

#include <cstdint>
#include <cstring>
#include <functional>

#include "vykmapi/current/nvm_config.h"
#include "vykmapi/core/diag_bracket.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/core/family_route.h"
#include "vykmapi/gigabit/kwab_directory.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

enum class Pattern { kLookup, kDiagDevice, kDiag };

struct ConfigEntry {
  const char* name;
  Pattern pattern;
  FamilyRoutes routes;
};

// Tests of the entry's own on the record found, before the dispatch.
using RecordCheck = std::function<std::uint32_t(const AdapterRecord& rec)>;

std::uint32_t Run(const ConfigEntry& e, std::uint32_t handle, const EntryArgs& args, const RecordCheck& check = {}) {
  MapiDebugPrint(kLogInfo, "Enter %s()\r\n", e.name);
  AdapterRecord copy;
  if (e.pattern == Pattern::kLookup) {
    {
      LibraryLock lock;
      AdapterRecord* live = nullptr;
      if (std::uint32_t s = LookupLocked(e.name, handle, {&pelmapi.phy_list}, &copy, &live,
                                          " invald adapter handle\r\n")) {
        return s;
      }
    }
    if (check) {
      if (std::uint32_t s = check(copy)) return s;
    }
    return Dispatch(e.name, e.routes, &copy, args);
  }
  DiagBracket diag(e.name, handle);
  if (std::uint32_t s = diag.Check(&copy)) return s;
  if (e.pattern == Pattern::kDiagDevice) {
    std::uint32_t up = 0;
    GetIfconfigInfo(copy.service_name, &up);
    if (up == 0) {
      MapiDebugPrint(kLogError, "%s: The device is not up and running, can't access NVRAM through Ethtool.\r\n", e.name);
      return VYKMAPI_DEVICE_NOT_UP;
    }
  }
  if (std::uint32_t s = diag.Enter()) return s;
  return Dispatch(e.name, e.routes, &copy, args);
}

std::uint32_t Invalid(const char* entry) {
  MapiDebugPrint(kLogError, "%s() return VYKMAPI_INVALID_PARAMETER\r\n", entry);
  return VYKMAPI_INVALID_PARAMETER;
}

std::uint32_t NotAvailable(AdapterRecord*, const EntryArgs&) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }

template <typename T>
T* Rec(const EntryArgs& a) {
  return static_cast<T*>(a.record);
}

std::uint32_t RecordVersion(const void* record) {
  std::uint32_t version = 0;
  std::memcpy(&version, record, sizeof version);
  return version;
}

const ConfigEntry kGetResourceConfig{
    "VykmapiGetResourceConfig", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "GetTzraResCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraResCfg(r, Rec<RES_CFG>(a));
       }},
      {kNicGigabit, Edition::kAny, "GetResourceConfig", NotAvailable}}}};
const ConfigEntry kSetResourceConfig{
    "VykmapiSetResourceConfig", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "SetTzraResCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return SetTzraResCfg(r, Rec<RES_CFG>(a));
       }},
      {kNicGigabit, Edition::kAny, "SetResourceConfig", NotAvailable}}}};

std::uint32_t ResourceConfig(const ConfigEntry& e, std::uint32_t handle, RES_CFG* cfg) {
  return Run(e, handle, EntryArgs{cfg}, [&](const AdapterRecord&) -> std::uint32_t {
    if (cfg == nullptr) return Invalid(e.name);
    if (const std::uint32_t v = RecordVersion(cfg); v != 3) {
      MapiDebugPrint(kLogError, "%s() invalid version of pResCfg %u, return VYKMAPI_UNSUPPORTED_VERSION\r\n", e.name, v);
      return VYKMAPI_UNSUPPORTED_VERSION;
    }
    return VYKMAPI_OK;
  });
}

const ConfigEntry kConfigNicPartMAC{
    "VykmapiConfigNicPartMAC", Pattern::kDiagDevice,
    {{{kNicTenGig, Edition::kAny, "ConfigNicPartMAC", [](AdapterRecord* r, const EntryArgs&) {
         return ConfigNicPartMAC(r);
       }}}}};
const ConfigEntry kGetNicPartCfg{
    "VykmapiGetNicPartCfg", Pattern::kDiagDevice,
    {{{kNicTenGig, Edition::kAny, "GetTzraNicPartCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraNicPartCfg(r, Rec<NIC_PART_CFG>(a));
       }}}}};
const ConfigEntry kSetNicPartCfg{
    "VykmapiSetNicPartCfg", Pattern::kDiagDevice,
    {{{kNicTenGig, Edition::kAny, "SetTzraNicPartCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return SetTzraNicPartCfg(r, Rec<NIC_PART_CFG>(a));
       }}}}};
const ConfigEntry kGetExtVpd{
    "VykmapiGetExtVPD", Pattern::kDiag,
    {{{kNicLegacyGigabit, Edition::kAny, "GetKwabExtVpd",
       [](AdapterRecord* r, const EntryArgs& a) { return GetKwabExtVpd(r, Rec<std::uint8_t>(a), a.length); }},
      {kNicTenGig, Edition::kAny, "GetTzraExtVpd", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraExtVpd(r, Rec<std::uint32_t>(a), a.length);
       }}}}};
const ConfigEntry kSetExtVpd{
    "VykmapiSetExtVPD", Pattern::kDiag,
    {{{kNicLegacyGigabit, Edition::kAny, "SetKwabExtVpd",
       [](AdapterRecord* r, const EntryArgs& a) { return SetKwabExtVpd(r, a.record, a.word); }},
      {kNicTenGig, Edition::kAny, "SetTzraExtVpd", [](AdapterRecord* r, const EntryArgs& a) {
         return SetTzraExtVpd(r, Rec<const std::uint32_t>(a), a.word);
       }}}}};
const ConfigEntry kGetNivCfg{
    "VykmapiGetNivCfg", Pattern::kDiag,
    {{{kNicTenGig, Edition::kAny, "GetTzraNivCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraNivCfg(r, Rec<NIV_CFG>(a));
       }}}}};
const ConfigEntry kSetNivCfg{
    "VykmapiSetNivCfg", Pattern::kDiag,
    {{{kNicTenGig, Edition::kAny, "SetTzraNivCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return SetTzraNivCfg(r, Rec<NIV_CFG>(a));
       }}}}};
const ConfigEntry kGetNivPortProfile{
    "VykmapiGetNivPortProfile", Pattern::kDiag,
    {{{kNicTenGig, Edition::kAny, "GetNivPortProfile", [](AdapterRecord* r, const EntryArgs& a) {
         return GetNivPortProfile(r, Rec<NIV_PORT_PROFILE>(a));
       }}}}};
const ConfigEntry kGetFlrCfg{
    "VykmapiGetFLRCfg", Pattern::kDiag,
    {{{kNicTenGig, Edition::kAny, "GetTzraFLRCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraFLRCfg(r, Rec<std::uint32_t>(a));
       }}}}};
const ConfigEntry kSetFlrCfg{
    "VykmapiSetFLRCfg", Pattern::kDiag,
    {{{kNicTenGig, Edition::kAny, "SetTzraFLRCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return SetTzraFLRCfg(r, a.word);
       }}}}};
const ConfigEntry kGetSriov{
    "VykmapiGetSRIOVforSF", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "GetSRIOVforSF",
       [](AdapterRecord* r, const EntryArgs& a) { return GetSRIOVforSF(r, Rec<std::uint32_t>(a), a.length); }},
      {kNicCurrent, Edition::kLkp, "GetSRIOVforSFLKP",
       [](AdapterRecord* r, const EntryArgs& a) { return GetSRIOVforSFLKP(r, Rec<std::uint32_t>(a), a.length); }},
      {kNicCurrent, Edition::kOther, "GetSRIOVforSFNUXX", [](AdapterRecord* r, const EntryArgs& a) {
         return GetSRIOVforSFNUXX(r, Rec<std::uint32_t>(a), a.length);
       }}}}};
const ConfigEntry kSetSriov{
    "VykmapiSetSRIOVforSF", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "SetSRIOVforSF",
       [](AdapterRecord* r, const EntryArgs& a) { return SetSRIOVforSF(r, a.word, a.word2); }},
      {kNicCurrent, Edition::kLkp, "SetLKPSRIOVforSF",
       [](AdapterRecord* r, const EntryArgs& a) { return SetLKPSRIOVforSF(r, a.word, a.word2); }},
      {kNicCurrent, Edition::kOther, "SetNUXXSRIOVforSF", [](AdapterRecord* r, const EntryArgs& a) {
         return SetNUXXSRIOVforSF(r, a.word, a.word2);
       }}}}};
const ConfigEntry kSwitchInfo{
    "VykmapiGetSRIOVSwitchInfo", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "GetTzraSRIOVSwitchInfo", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraSRIOVSwitchInfo(r, Rec<SRIOV_SWITCH_INFO>(a));
       }}}}};
const ConfigEntry kSwitchStats{
    "VykmapiGetSRIOVSwitchStats", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "GetTzraSRIOVSwitchStats", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraSRIOVSwitchStats(r, Rec<SRIOV_SWITCH_STATS>(a));
       }}}}};
const ConfigEntry kVfInfo{
    "VykmapiGetSRIOVVFInfo", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "GetTzraSRIOVVFInfo", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraSRIOVVFInfo(r, a.wide, Rec<VF_INFO>(a));
       }}}}};
const ConfigEntry kVfStats{
    "VykmapiGetSRIOVVFStats", Pattern::kLookup,
    {{{kNicTenGig, Edition::kAny, "GetTzraSRIOVVFStats", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraSRIOVVFStats(r, a.wide, a.word, Rec<VF_STATS>(a));
       }}}}};
const ConfigEntry kGetNuxxNicPart{
    "VykmapiGetNUXXNicPartCfg", Pattern::kDiag,
    {{{kNicCurrent, Edition::kLkp, "GetLKPNicPartCfg",
       [](AdapterRecord* r, const EntryArgs& a) { return GetLKPNicPartCfg(r, Rec<NUXX_NIC_PART_CFG>(a)); }},
      {kNicCurrent, Edition::kOther, "GetNUXXNicPartCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return GetNUXXNicPartCfg(r, Rec<NUXX_NIC_PART_CFG>(a));
       }}}}};
const ConfigEntry kSetNuxxNicPart{
    "VykmapiSetNUXXNicPartCfg", Pattern::kDiag,
    {{{kNicCurrent, Edition::kLkp, "SetLKPNicPartCfg",
       [](AdapterRecord* r, const EntryArgs& a) { return SetLKPNicPartCfg(r, Rec<NUXX_NIC_PART_CFG>(a)); }},
      {kNicCurrent, Edition::kOther, "SetNUXXNicPartCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return SetNUXXNicPartCfg(r, Rec<NUXX_NIC_PART_CFG>(a));
       }}}}};
const ConfigEntry kGetVlanTable{
    "VykmapiGetVLANTableCfg", Pattern::kDiagDevice,
    {{{kNicTenGig, Edition::kAny, "GetTzraNicVLanCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return GetTzraNicVLanCfg(r, Rec<VLAN_TABLE>(a));
       }}}}};
const ConfigEntry kSetVlanTable{
    "VykmapiSetVLANTableCfg", Pattern::kDiagDevice,
    {{{kNicTenGig, Edition::kAny, "SetTzraNicVLanCfg", [](AdapterRecord* r, const EntryArgs& a) {
         return SetTzraNicVLanCfg(r, Rec<VLAN_TABLE>(a));
       }}}}};

// Entries whose record pointer is tested first.
std::uint32_t WithRecord(const ConfigEntry& e, std::uint32_t handle, void* record) {
  if (record == nullptr) return Invalid(e.name);
  return Run(e, handle, EntryArgs{record});
}

}  // namespace

std::uint32_t VykmapiGetResourceConfig(std::uint32_t handle, RES_CFG* cfg) {
  return ResourceConfig(kGetResourceConfig, handle, cfg);
}
std::uint32_t VykmapiSetResourceConfig(std::uint32_t handle, RES_CFG* cfg) {
  return ResourceConfig(kSetResourceConfig, handle, cfg);
}
std::uint32_t VykmapiConfigNicPartMAC(std::uint32_t handle) { return Run(kConfigNicPartMAC, handle, EntryArgs{}); }
std::uint32_t VykmapiGetNicPartCfg(std::uint32_t handle, NIC_PART_CFG* cfg) {
  return WithRecord(kGetNicPartCfg, handle, cfg);
}
std::uint32_t VykmapiSetNicPartCfg(std::uint32_t handle, NIC_PART_CFG* cfg) {
  return WithRecord(kSetNicPartCfg, handle, cfg);
}

std::uint32_t VykmapiGetExtVPD(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t* length) {
  if (length == nullptr) return Invalid(kGetExtVpd.name);
  return Run(kGetExtVpd, handle, EntryArgs{.record = buffer, .length = length});
}

std::uint32_t VykmapiSetExtVPD(std::uint32_t handle, const void* buffer, std::uint32_t length) {
  if (buffer == nullptr) return Invalid(kSetExtVpd.name);
  if (length == 0 || (length & 3) != 0) {
    MapiDebugPrint(kLogError, "VykmapiSetExtVPD() invalid 'uLen' %u\r\n", length);
    return VYKMAPI_INVALID_PARAMETER;
  }
  return Run(kSetExtVpd, handle, EntryArgs{.record = const_cast<void*>(buffer), .word = length});
}

std::uint32_t VykmapiGetNivCfg(std::uint32_t handle, NIV_CFG* cfg) { return WithRecord(kGetNivCfg, handle, cfg); }
std::uint32_t VykmapiSetNivCfg(std::uint32_t handle, NIV_CFG* cfg) { return WithRecord(kSetNivCfg, handle, cfg); }
std::uint32_t VykmapiGetNivPortProfile(std::uint32_t handle, NIV_PORT_PROFILE* profile) {
  return WithRecord(kGetNivPortProfile, handle, profile);
}
std::uint32_t VykmapiGetFLRCfg(std::uint32_t handle, std::uint32_t* setting) {
  return WithRecord(kGetFlrCfg, handle, setting);
}
std::uint32_t VykmapiSetFLRCfg(std::uint32_t handle, std::uint32_t setting) {
  return Run(kSetFlrCfg, handle, EntryArgs{.word = setting});
}

std::uint32_t VykmapiGetSRIOVforSF(std::uint32_t handle, std::uint32_t* enabled, std::uint32_t* vf_count) {
  if (enabled == nullptr || vf_count == nullptr) return Invalid(kGetSriov.name);
  return Run(kGetSriov, handle, EntryArgs{.record = enabled, .length = vf_count});
}
std::uint32_t VykmapiSetSRIOVforSF(std::uint32_t handle, std::uint32_t enable, std::uint32_t vf_count) {
  return Run(kSetSriov, handle, EntryArgs{.word = enable, .word2 = vf_count});
}
std::uint32_t VykmapiGetSRIOVSwitchInfo(std::uint32_t handle, SRIOV_SWITCH_INFO* info) {
  return Run(kSwitchInfo, handle, EntryArgs{info});
}
std::uint32_t VykmapiGetSRIOVSwitchStats(std::uint32_t handle, SRIOV_SWITCH_STATS* stats) {
  return Run(kSwitchStats, handle, EntryArgs{stats});
}
std::uint32_t VykmapiGetSRIOVVFInfo(std::uint32_t handle, std::uint64_t vf, VF_INFO* info) {
  return Run(kVfInfo, handle, EntryArgs{.record = info, .wide = vf});
}
std::uint32_t VykmapiGetSRIOVVFStats(std::uint32_t handle, std::uint64_t vf, std::uint32_t unused, VF_STATS* stats) {
  return Run(kVfStats, handle, EntryArgs{.record = stats, .word = unused, .wide = vf});
}
std::uint32_t VykmapiGetNUXXNicPartCfg(std::uint32_t handle, NUXX_NIC_PART_CFG* cfg) {
  return WithRecord(kGetNuxxNicPart, handle, cfg);
}
std::uint32_t VykmapiSetNUXXNicPartCfg(std::uint32_t handle, NUXX_NIC_PART_CFG* cfg) {
  return WithRecord(kSetNuxxNicPart, handle, cfg);
}
std::uint32_t VykmapiGetVLANTableCfg(std::uint32_t handle, VLAN_TABLE* table) {
  return WithRecord(kGetVlanTable, handle, table);
}
std::uint32_t VykmapiSetVLANTableCfg(std::uint32_t handle, VLAN_TABLE* table) {
  return WithRecord(kSetVlanTable, handle, table);
}
