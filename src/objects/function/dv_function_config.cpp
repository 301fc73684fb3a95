// The adapter configuration reached through a function: NIC partitions of the 10G and the
// current family, SR-IOV, the protocol resources, the VLAN table and VN-tag settings. Each
// forwards one management-library call with the function's NIC handle and a versioned record;
// the partition and resource setters then switch off a boot protocol that names a storage
// protocol no longer offered (dv_function_boot.cpp).

#include <algorithm>
#include <cstring>

#include "objects/function/dv_function_imp.h"
#include "objects/function/function_entries.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kNuxxPartVersion = 8;
constexpr std::uint32_t kTenGigPartVersion = 5;
constexpr std::uint32_t kNivVersion = 3;
constexpr std::uint32_t kNivProfileVersion = 1;
constexpr std::uint32_t kSwitchVersion = 1;
constexpr std::uint32_t kVfVersion = 1;
constexpr std::uint32_t kResCfgVersion = 3;
constexpr std::uint32_t kVlanTableVersion = 1;

bool Accepted(std::uint32_t status) { return status == VYKMAPI_OK || status == VYKMAPI_REBOOT_REQUIRED; }

// A query into a zeroed record of `version`, copied whole to the caller's on success; the
// library's status.
template <class Record>
std::uint32_t Query(std::uint32_t (*entry)(std::uint32_t, Record*), std::uint32_t handle, std::uint32_t version,
                    Record& out) {
  Record record{};
  record.version = version;
  const std::uint32_t status = entry(handle, &record);
  if (status == VYKMAPI_OK) out = record;
  return status;
}

}  // namespace

DvResult DvFunctionImp::GetNUXXNicPartCfg(NUXX_NIC_PART_CFG& cfg) {
  if (NicType() != kNicCurrent) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetNUXXNicPartCfg() failed because m_AdaptEx is not Kolvan\r\n");
    return kDvFailed;
  }
  const std::uint32_t status = Query(Fn().GetNUXXNicPartCfg, m_uHdl, kNuxxPartVersion, cfg);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetNUXXNicPartCfg() uRet %lx\r\n", static_cast<unsigned long>(status));
    return kDvFailed;
  }
  return kDvOk;
}

DvResult DvFunctionImp::SetNUXXNicPartCfg(NUXX_NIC_PART_CFG* cfg) {
  if (NicType() != kNicCurrent) {
    TraceLevel(kTraceDebug, "DvFunctionImp::SetNUXXNicPartCfg() failed because m_AdaptEx is not Kolvan\r\n");
    return kDvFailed;
  }
  if (cfg != nullptr) cfg->version = kNuxxPartVersion;
  const std::uint32_t status = Fn().SetNUXXNicPartCfg(m_uHdl, cfg);
  TraceLevel(kTraceInformation, "DvFunctionImp::SetNUXXNicPartCfg() uRet %lx\r\n", static_cast<unsigned long>(status));
  if (cfg != nullptr && Accepted(status)) CleanUpBootAfterNuxxPartition(*cfg);
  return status;
}

DvResult DvFunctionImp::GetNicPartCfg(NIC_PART_CFG& cfg) {
  return Query(Fn().GetNicPartCfg, m_uHdl, kTenGigPartVersion, cfg);
}

DvResult DvFunctionImp::SetNicPartCfg(NIC_PART_CFG* cfg) {
  const std::uint32_t status = Fn().SetNicPartCfg(m_uHdl, cfg);
  if (cfg != nullptr && Accepted(status)) CleanUpBootAfterPartition(*cfg);
  return status;
}

DvResult DvFunctionImp::GetNivCfg(NIV_CFG& cfg) { return Query(Fn().GetNivCfg, m_uHdl, kNivVersion, cfg); }

DvResult DvFunctionImp::SetNivCfg(NIV_CFG cfg) { return Fn().SetNivCfg(m_uHdl, &cfg); }

DvResult DvFunctionImp::GetNivPortProfile(NIV_PORT_PROFILE& profile) {
  return Query(Fn().GetNivPortProfile, m_uHdl, kNivProfileVersion, profile);
}

DvResult DvFunctionImp::GetSRIOVforSF(std::uint32_t* sriov, std::uint32_t* vfCount) {
  std::uint32_t enabled = 0;
  std::uint32_t count = 0;
  const std::uint32_t status = Fn().GetSRIOVforSF(m_uHdl, &enabled, &count);
  if (status == VYKMAPI_OK) {
    if (sriov != nullptr) *sriov = enabled;
    if (vfCount != nullptr) *vfCount = count;
  }
  return status;
}

DvResult DvFunctionImp::SetSRIOVforSF(std::uint32_t sriov, std::uint32_t vfCount) {
  return Fn().SetSRIOVforSF(m_uHdl, sriov, vfCount);
}

DvResult DvFunctionImp::GetSRIOVSwitchInfo(SRIOV_SWITCH_INFO& info) {
  return Query(Fn().GetSRIOVSwitchInfo, m_uHdl, kSwitchVersion, info);
}

DvResult DvFunctionImp::GetSRIOVSwitchStats(SRIOV_SWITCH_STATS& stats) {
  return Query(Fn().GetSRIOVSwitchStats, m_uHdl, kSwitchVersion, stats);
}

// The VF lists: as many records as the switch reports VFs, and of those only as many as the
// library says it filled (never more than were given).
DvResult DvFunctionImp::GetSRIOVVFInfo(VfInfoList& vfs) {
  SRIOV_SWITCH_INFO info{};
  std::uint32_t status = GetSRIOVSwitchInfo(info);
  TraceLevel(kTraceDetail, "DvFunctionImp::GetSRIOVVFInfo() switch information %u, VFs %u\r\n", status,
             static_cast<unsigned>(info.vf_count));
  if (status != VYKMAPI_OK) return status;
  vfs.clear();
  const std::uint32_t given = info.vf_count;
  if (given == 0) return kDvOk;
  std::vector<VF_INFO> records(given);
  for (VF_INFO& r : records) r.version = kVfVersion;
  std::uint32_t count = given;
  status = Fn().GetSRIOVVFInfo(m_uHdl, reinterpret_cast<std::uintptr_t>(&count), records.data());
  TraceLevel(kTraceDetail, "DvFunctionImp::GetSRIOVVFInfo() VF information %u, records %u of %u\r\n", status, count,
             given);
  if (status != VYKMAPI_OK) return status;
  vfs.assign(records.begin(), records.begin() + std::min(count, given));
  return kDvOk;
}

DvResult DvFunctionImp::GetSRIOVVFStats(VfStatsList& vfs) {
  SRIOV_SWITCH_INFO info{};
  std::uint32_t status = GetSRIOVSwitchInfo(info);
  TraceLevel(kTraceDetail, "DvFunctionImp::GetSRIOVVFStats() switch information %u, VFs %u\r\n", status,
             static_cast<unsigned>(info.vf_count));
  if (status != VYKMAPI_OK) return status;
  vfs.clear();
  const std::uint32_t given = info.vf_count;
  if (given == 0) return kDvOk;
  std::vector<VF_STATS> records(given);
  for (VF_STATS& r : records) r.version = kVfVersion;
  SRIOV_SWITCH_STATS switchStats{};
  switchStats.version = kSwitchVersion;
  status = Fn().GetSRIOVVFStats(m_uHdl, reinterpret_cast<std::uintptr_t>(&switchStats), given, records.data());
  TraceLevel(kTraceDetail, "DvFunctionImp::GetSRIOVVFStats() VF statistics %u, active %u of %u\r\n", status,
             static_cast<unsigned>(switchStats.active_vfs), given);
  if (status != VYKMAPI_OK) return status;
  vfs.assign(records.begin(), records.begin() + std::min<std::uint32_t>(switchStats.active_vfs, given));
  return kDvOk;
}

DvResult DvFunctionImp::GetResCfg(RES_CFG& cfg) {
  std::memset(&cfg, 0, sizeof cfg);
  cfg.version = kResCfgVersion;
  const std::uint32_t status = Fn().GetResourceConfig(m_uHdl, &cfg);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "VykmapiGetResourceConfig() returned failure uRet = %u\r\n", status);
    return kDvFailed;
  }
  TraceLevel(kTraceInformation, "VykmapiGetResourceConfig() returned success\r\n");
  return kDvOk;
}

DvResult DvFunctionImp::SetResCfg(RES_CFG cfg) {
  const std::uint32_t status = Fn().SetResourceConfig(m_uHdl, &cfg);
  if (!Accepted(status)) {
    TraceLevel(kTraceDebug, "VykmapiSetResourceConfig() returned failure uRet = %u\r\n", status);
    return kDvFailed;
  }
  const DvResult result = status == VYKMAPI_REBOOT_REQUIRED ? kDvRebootRequired : kDvOk;
  if ((cfg.enabled_protocols & (kResCfgFcoe | kResCfgIscsi)) != (kResCfgFcoe | kResCfgIscsi)) {
    if (GetAncestorOfType(kDvPhysicalPortObject) == nullptr) return result;
    CleanUpBootAfterResources(cfg);
  }
  if (result == kDvRebootRequired) {
    TraceLevel(kTraceInformation, "VykmapiSetResourceConfig() returned success -- reboot required.\r\n");
  } else {
    TraceLevel(kTraceInformation, "VykmapiSetResourceConfig() returned success\r\n");
  }
  return result;
}

DvResult DvFunctionImp::GetVLANTableCfg(VLAN_TABLE& table) {
  return Query(Fn().GetVLANTableCfg, m_uHdl, kVlanTableVersion, table);
}

DvResult DvFunctionImp::SetVLANTableCfg(VLAN_TABLE* table) { return Fn().SetVLANTableCfg(m_uHdl, table); }

}  // namespace skelder::objects
