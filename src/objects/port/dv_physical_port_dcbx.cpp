// The port's DCBX and LLDP requests: the neighbour's and the operational DCBX state, the
// administrative configuration read, written to every function and committed, the DCBX
// statistics, and the LLDP neighbour's identifiers. All through the port's NIC handles.

#include <algorithm>
#include <cstring>

#include "objects/port/dv_physical_port_imp.h"
#include "objects/base/library_entries.h"
#include "objects/port/lldp_tlv.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr DvResult kNotImplemented = 2;
constexpr DvResult kRebootNeeded = 23;
constexpr DvResult kNotSupported = 25;
constexpr std::uint32_t kStoredForReboot = 201;
constexpr std::uint32_t kInterfaceNotUp = 255;
constexpr std::uint32_t kAdminDcbxEnableWritten = 2;
constexpr std::uint32_t kDcbxParamsVersion = 4;
constexpr std::uint32_t kLldpParamsVersion = 2;

std::uint8_t Flag(std::uint32_t word) { return word != 0 ? 1 : 0; }

void LowBytes(std::uint8_t (&to)[8], const std::uint32_t (&from)[8]) {
  for (int i = 0; i < 8; ++i) to[i] = static_cast<std::uint8_t>(from[i]);
}

void Widen(std::uint32_t (&to)[8], const std::uint8_t (&from)[8]) {
  for (int i = 0; i < 8; ++i) to[i] = from[i];
}

// The valid entries of a table; the others stay all zero.
template <std::size_t N>
void CopyApps(DvDcbxAppEntry (&to)[N], const DcbxAppPriorityEntry (&from)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    to[i] = DvDcbxAppEntry{};
    if (from[i].valid == 0) continue;
    to[i] = {1, from[i].priority, from[i].traffic_type, from[i].app_id};
  }
}

// True for a read that succeeded; a failed one is traced with the entry and the method that
// asked for it.
bool ReadSucceeded(std::uint32_t status, const char* entry, const char* method) {
  if (status == VYKMAPI_OK) return true;
  TraceLevel(kTraceDebug, "%s() call in DvPhysicalPortImp::%s()failed return code = %lu\r\n", entry, method,
             static_cast<unsigned long>(status));
  return false;
}

}  // namespace

bool DvPhysicalPortImp::IsDcbxFamily() const {
  return m_uNicType == kNicTenGig || m_uNicType == kNicCurrent;
}

std::uint32_t DvPhysicalPortImp::ReadDcbxParams(DCBX_PARAMS& params) const {
  params = DCBX_PARAMS{};
  params.version = kDcbxParamsVersion;
  return AdapterFirmware().GetDcbxParams(muHdls[0], reinterpret_cast<std::uint8_t*>(&params));
}

DvResult DvPhysicalPortImp::GetPhyPortFCInfo(DvPhyPortDCBXInfo& info) {
  if (muHdls.empty()) return 1;
  info.valid = 0;
  DCBX_PARAMS p;
  if (!ReadSucceeded(ReadDcbxParams(p), "VykmapiGetDcbxParams", "GetPhyPortFCInfo")) return 1;
  // The record's blocks by position: the neighbour's block first (two 64-bit words, four
  // flags, four arrays, the PFC bitmap, 16 entries), then the operational block (two flags, two
  // arrays, the PFC bitmap, 16 entries), then the two mismatch flags.
  const std::uint32_t* neighbour = p.local_flags;
  info.RemoteWords[0] = neighbour[0] | std::uint64_t{neighbour[1]} << 32;
  info.RemoteWords[1] = neighbour[2] | std::uint64_t{neighbour[3]} << 32;
  info.RemoteEtsWilling = Flag(neighbour[4]);
  info.RemoteEtsRecoValid = Flag(neighbour[5]);
  info.RemotePfcWilling = Flag(neighbour[6]);
  info.RemoteAppPriorityWilling = Flag(neighbour[7]);
  LowBytes(info.RemoteBwPercentage, p.local_bw_percentage);
  LowBytes(info.RemoteEtsPg, p.local_ets_pg);
  LowBytes(info.RemoteArray3, p.local_reco_bw_percentage);
  LowBytes(info.RemoteArray4, p.local_reco_ets_pg);
  info.RemotePfcBitmap = p.local_pfc_bitmap;
  CopyApps(info.RemoteAppTable, p.local_app);
  info.LocalEtsEnabled = Flag(p.remote_flags[0]);
  info.LocalPfcEnabled = Flag(p.remote_flags[1]);
  LowBytes(info.LocalBwPercentage, p.remote_bw_percentage);
  LowBytes(info.LocalEtsPg, p.remote_ets_pg);
  info.LocalPfcBitmap = p.remote_pfc_bitmap;
  CopyApps(info.LocalAppTable, p.remote_app);
  info.ConfigMismatch[0] = Flag(p.peer_flags[0]);
  info.ConfigMismatch[1] = Flag(p.peer_flags[1]);
  info.valid = 1;
  return kDvOk;
}

DvResult DvPhysicalPortImp::GetPhyPortCurrentDCBXConfig(DvPhyPortDCBXConfig& c) {
  if (muHdls.empty()) return 1;
  if (!IsDcbxFamily()) return kNotSupported;
  c.valid = 0;
  DCBX_PARAMS p;
  if (!ReadSucceeded(ReadDcbxParams(p), "VykmapiGetDcbxParams", "GetPhyPortCurrentDCBXConfig")) return 1;
  c.OverwriteSettings = Flag(p.admin.overwrite_settings);
  c.DcbEnable = Flag(p.admin.dcb_enable);
  c.AdminDcbxEnable = Flag(p.admin.admin_dcbx_enable);
  c.AdminDcbxVersion = p.admin.admin_dcbx_version;
  c.AdminEtsEnable = Flag(p.admin.admin_ets_enable);
  c.AdminEtsConfigurationTxEnable = Flag(p.admin.admin_ets_configuration_tx_enable);
  c.AdminEtsRecommendationTxEnable = Flag(p.admin.admin_ets_recommendation_tx_enable);
  c.AdminEtsWilling = Flag(p.admin.admin_ets_willing);
  c.AdminEtxRecoValid = Flag(p.admin.admin_ets_reco_valid);
  c.AdminPfcEnable = Flag(p.admin.admin_pfc_enable);
  c.AdminPfcTxEnable = Flag(p.admin.admin_pfc_tx_enable);
  c.AdminPfcWilling = Flag(p.admin.admin_pfc_willing);
  c.AdminPfcBitmap = p.admin.admin_pfc_bitmap;
  c.AdminTcSupportedTxEnable = Flag(p.admin.admin_tc_supported_tx_enable);
  c.AdminApplicationPriorityTxEnable = Flag(p.admin.admin_application_priority_tx_enable);
  c.AppPriorityWilling = Flag(p.admin.app_priority_willing);
  LowBytes(c.AdminConfigurationBwPercentage, p.admin.admin_configuration_bw_percentage);
  LowBytes(c.AdminConfigurationEtsPg, p.admin.admin_configuration_ets_pg);
  LowBytes(c.AdminRecommendationBwPercentage, p.admin.admin_recommendation_bw_percentage);
  LowBytes(c.AdminRecommendationEtsPg, p.admin.admin_recommendation_ets_pg);
  c.AdminDefaultPriority = p.admin.admin_default_priority;
  CopyApps(c.AdminAppTable, p.admin.admin_priority_app_table);
  c.OperationalState = p.oper_word;
  c.valid = 1;
  return kDvOk;
}

DvResult DvPhysicalPortImp::SetPhyPortDCBXConfig(const DvPhyPortDCBXConfig* config, std::uint32_t /*flags*/) {
  if (muHdls.empty()) return 1;
  if (!IsDcbxFamily()) return kNotSupported;
  if (config == nullptr) return 1;
  const DvPhyPortDCBXConfig& c = *config;
  DCBX_PARAMS p{};
  p.version = kDcbxParamsVersion;
  p.admin.dcb_enable = c.DcbEnable;
  p.admin.admin_dcbx_enable = kAdminDcbxEnableWritten;
  p.admin.overwrite_settings = c.OverwriteSettings;
  p.admin.admin_dcbx_version = c.AdminDcbxVersion;
  p.admin.admin_ets_enable = c.AdminEtsEnable;
  p.admin.admin_pfc_enable = c.AdminPfcEnable;
  p.admin.admin_tc_supported_tx_enable = c.AdminTcSupportedTxEnable;
  p.admin.admin_ets_configuration_tx_enable = c.AdminEtsConfigurationTxEnable;
  p.admin.admin_ets_recommendation_tx_enable = c.AdminEtsRecommendationTxEnable;
  p.admin.admin_pfc_tx_enable = c.AdminPfcTxEnable;
  p.admin.admin_application_priority_tx_enable = c.AdminApplicationPriorityTxEnable;
  p.admin.admin_ets_willing = c.AdminEtsWilling;
  p.admin.admin_ets_reco_valid = c.AdminEtxRecoValid;
  p.admin.admin_pfc_willing = c.AdminPfcWilling;
  p.admin.app_priority_willing = c.AppPriorityWilling;
  Widen(p.admin.admin_configuration_bw_percentage, c.AdminConfigurationBwPercentage);
  Widen(p.admin.admin_configuration_ets_pg, c.AdminConfigurationEtsPg);
  Widen(p.admin.admin_recommendation_bw_percentage, c.AdminRecommendationBwPercentage);
  Widen(p.admin.admin_recommendation_ets_pg, c.AdminRecommendationEtsPg);
  p.admin.admin_pfc_bitmap = c.AdminPfcBitmap;
  for (int i = 0; i < 4; ++i) {
    const DvDcbxAppEntry& a = c.AdminAppTable[i];
    p.admin.admin_priority_app_table[i].valid = a.Valid;
    p.admin.admin_priority_app_table[i].priority = a.Priority;
    p.admin.admin_priority_app_table[i].traffic_type = a.TrafficType;
    p.admin.admin_priority_app_table[i].app_id = a.AppId;
  }
  p.admin.admin_default_priority = c.AdminDefaultPriority;
  auto* words = reinterpret_cast<std::uint32_t*>(&p);
  bool rebootNeeded = false;
  for (std::size_t i = 0; i < muHdls.size(); ++i) {
    const std::uint32_t status = AdapterFirmware().SetDcbxCfgParams(muHdls[i], words);
    if (status == kStoredForReboot) {
      rebootNeeded = true;
    } else if (status != VYKMAPI_OK) {
      TraceLevel(kTraceDetail,
                 "PelmapiSetDcbxCfgParams(muHdls[%u]) call in DvPhysicalPortImp::SetPhyPortDCBXConfig() failed return "
                 "code = %lu\r\n",
                 static_cast<unsigned>(i), static_cast<unsigned long>(status));
      return 1;
    }
  }
  for (std::size_t i = 0; i < muHdls.size(); ++i) {
    const std::uint32_t status = AdapterFirmware().CommitDcbxCfgParams(muHdls[i], words);
    if (status == VYKMAPI_OK) break;
    if (status == kStoredForReboot) return kRebootNeeded;
    if (status == kInterfaceNotUp) continue;
    TraceLevel(kTraceDetail,
               "SetPhyPortDCBXConfig() muHdls[%u]) call inDvPhysicalPortImp::SetPhyPortDCBXConfig failed return code = "
               "%lu\r\n",
               static_cast<unsigned>(i), static_cast<unsigned long>(status));
    return 1;
  }
  return rebootNeeded ? kRebootNeeded : kDvOk;
}

DvResult DvPhysicalPortImp::GetPhyPortStatsInfo(DvPhyPortDCBXStats& stats) {
  if (muHdls.empty()) return 1;
  stats.valid = 0;
  DCBX_PARAMS p;
  if (!ReadSucceeded(ReadDcbxParams(p), "VykmapiGetDcbxParams", "GetPhyPortStatsInfo")) return 1;
  // Two 32-bit counters (in the first 64-bit word, low word first), then two 64-bit counters.
  stats.Counters[0] = p.dcbx_counter[0] & 0xFFFFFFFF;
  stats.Counters[1] = p.dcbx_counter[0] >> 32;
  stats.Counters[2] = p.dcbx_counter[1];
  stats.Counters[3] = p.dcbx_counter[2];
  stats.valid = 1;
  return kDvOk;
}

std::uint32_t DvPhysicalPortImp::ReadLldpParams(LLDP_PARAMS& params) const {
  params = LLDP_PARAMS{};
  params.version = kLldpParamsVersion;
  return AdapterFirmware().GetLldpParams(muHdls[0], reinterpret_cast<std::uint8_t*>(&params));
}

DvResult DvPhysicalPortImp::GetPhyPortLLDPInfo(DvPhyPortLLDPInfo& info) {
  if (muHdls.empty()) return 1;
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::GetPhyPortLLDPInfo(): Entered");
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::GetPhyPortLLDPInfo(): Before VykmapiGetLldpParams - muHdls.size() = %u",
             static_cast<unsigned>(muHdls.size()));
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::GetPhyPortLLDPInfo(): Before VykmapiGetLldpParams - muHdls[0] = %u",
             muHdls[0]);
  info.valid = 0;
  LLDP_PARAMS p;
  const std::uint32_t status = ReadLldpParams(p);
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::GetPhyPortLLDPInfo(): After VykmapiGetLldpParams");
  if (!ReadSucceeded(status, "VykmapiGetLldpParams", "GetPhyPortFCInfo")) return 1;
  info.LldpWord = p.lldp_state;
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::GetPhyPortLLDPInfo(): Before GetRemoteChassisID");
  info.RemoteChassisId = GetRemoteChassisID(p.remote_chassis_id);
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::GetPhyPortLLDPInfo(): Before GetRemotePortID");
  info.RemotePortId = GetRemotePortID(p.remote_port_id);
  TraceLevel(kTraceInformation, "DvPhysicalPortImp::GetPhyPortLLDPInfo(): After GetRemotePortID");
  info.valid = 1;
  return kDvOk;
}

DvResult DvPhysicalPortImp::GetPhyPortCurrentLLDPConfig(DvPhyPortLLDPConfig& config) {
  if (muHdls.empty()) return 1;
  if (!IsDcbxFamily()) return kNotSupported;
  LLDP_PARAMS p;
  if (!ReadSucceeded(ReadLldpParams(p), "VykmapiGetLldpParams", "GetPhyPortCurrentLLDPConfig")) return 1;
  config.Enabled = Flag(p.lldp_word[0]);
  std::copy(p.lldp_word + 1, p.lldp_word + 5, config.Settings);
  config.valid = 1;
  return kDvOk;
}

DvResult DvPhysicalPortImp::GetPhyPortLLDPConfig() const {
  if (muHdls.empty()) return 1;
  return IsDcbxFamily() ? kNotImplemented : kNotSupported;
}

DvResult DvPhysicalPortImp::SetPhyPortLLDPConfig(const DvPhyPortLLDPConfig& /*config*/, std::uint32_t /*flags*/) {
  return GetPhyPortLLDPConfig();
}

}  // namespace skelder::objects
