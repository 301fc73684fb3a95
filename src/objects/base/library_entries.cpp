#include "objects/base/library_entries.h"

namespace skelder::objects {

template <>
NicEntries LibraryEntries<NicEntries>() {
  return {VykmapiGetPhyNic,           VykmapiGetPLORNicInfoEx,       VykmapiRetrieveLinkStatusEx,
          VykmapiGetNicStatistics64Ex, VykmapiGetPLORNicStatisticsEx, VykmapiGetPlorNicParamList,
          VykmapiGetPlorNicParamInfo, VykmapiSetPlorNicParam2,       VykmapiEnableDevice,
          VykmapiGetIpAddrInfo,       VykmapiInitDiag,               VykmapiUnInitDiag,
          VykmapiGetNvmCFGOptionsLength, VykmapiGetNvmCFGOptions,  VykmapiSetNvmCFGOptions};
}

template <>
TamsinEntries LibraryEntries<TamsinEntries>() {
  return {TAMSIN_GetVNPortInfo, TAMSIN_GetPortStats, TAMSIN_GetTgtInfo, TAMSIN_GetLunInfo};
}

template <>
OrlanEntries LibraryEntries<OrlanEntries>() {
  return {ORLAN_GetIscsiPortal, ORLAN_GetSessionInfo, ORLAN_GetTgtInfo, ORLAN_GetLunInfo};
}

template <>
AdapterFirmwareEntries LibraryEntries<AdapterFirmwareEntries>() {
  return {VykmapiGetKwadFwInfo, VykmapiGetTzraFwInfo, VykmapiGetNUXXFwInfoEx,   VykmapiGetExtVPD,
          VykmapiGetZOTParams,  VykmapiSetZOTParams,  VykmapiGetDecodedSFPData, VykmapiGetDcbxParams,
          VykmapiSetDcbxCfgParams, VykmapiCommitDcbxCfgParams, VykmapiGetLldpParams, VykmapiGetFcoeCfg,
          VykmapiSetFcoeCfg, VykmapiGetIscsiCfg, VykmapiSetIscsiCfg};
}

}  // namespace skelder::objects
