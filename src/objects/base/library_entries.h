#pragma once
// The library entries the NIC, FCoE and iSCSI devices call, reached through one table per
// library so a test can stand in for an answer no simulated driver gives (a restart answered
// 201, an address list that never fits, a repeated target number, more records than asked for).

#include "storage/orlan/orlan.h"
#include "storage/tamsin/tamsin.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

struct NicEntries {
  decltype(&VykmapiGetPhyNic) GetPhyNic;
  decltype(&VykmapiGetPLORNicInfoEx) GetPLORNicInfoEx;
  decltype(&VykmapiRetrieveLinkStatusEx) RetrieveLinkStatusEx;
  decltype(&VykmapiGetNicStatistics64Ex) GetNicStatistics64Ex;
  decltype(&VykmapiGetPLORNicStatisticsEx) GetPLORNicStatisticsEx;
  decltype(&VykmapiGetPlorNicParamList) GetPlorNicParamList;
  decltype(&VykmapiGetPlorNicParamInfo) GetPlorNicParamInfo;
  decltype(&VykmapiSetPlorNicParam2) SetPlorNicParam2;
  decltype(&VykmapiEnableDevice) EnableDevice;
  decltype(&VykmapiGetIpAddrInfo) GetIpAddrInfo;
  decltype(&VykmapiInitDiag) InitDiag;
  decltype(&VykmapiUnInitDiag) UnInitDiag;
  decltype(&VykmapiGetNvmCFGOptionsLength) GetNvmCFGOptionsLength;
  decltype(&VykmapiGetNvmCFGOptions) GetNvmCFGOptions;
  decltype(&VykmapiSetNvmCFGOptions) SetNvmCFGOptions;
};

struct TamsinEntries {
  decltype(&TAMSIN_GetVNPortInfo) GetVNPortInfo;
  decltype(&TAMSIN_GetPortStats) GetPortStats;
  decltype(&TAMSIN_GetTgtInfo) GetTgtInfo;
  decltype(&TAMSIN_GetLunInfo) GetLunInfo;
};

struct OrlanEntries {
  decltype(&ORLAN_GetIscsiPortal) GetIscsiPortal;
  decltype(&ORLAN_GetSessionInfo) GetSessionInfo;
  decltype(&ORLAN_GetTgtInfo) GetTgtInfo;
  decltype(&ORLAN_GetLunInfo) GetLunInfo;
};

// The adapter's firmware information (the port's boot agent, DCBX, LLDP and boot blocks too).
struct AdapterFirmwareEntries {
  decltype(&VykmapiGetKwadFwInfo) GetKwadFwInfo;
  decltype(&VykmapiGetTzraFwInfo) GetTzraFwInfo;
  decltype(&VykmapiGetNUXXFwInfoEx) GetNUXXFwInfoEx;
  decltype(&VykmapiGetExtVPD) GetExtVPD;
  decltype(&VykmapiGetZOTParams) GetZOTParams;
  decltype(&VykmapiSetZOTParams) SetZOTParams;
  decltype(&VykmapiGetDecodedSFPData) GetDecodedSFPData;
  decltype(&VykmapiGetDcbxParams) GetDcbxParams;
  decltype(&VykmapiSetDcbxCfgParams) SetDcbxCfgParams;
  decltype(&VykmapiCommitDcbxCfgParams) CommitDcbxCfgParams;
  decltype(&VykmapiGetLldpParams) GetLldpParams;
  decltype(&VykmapiGetFcoeCfg) GetFcoeCfg;
  decltype(&VykmapiSetFcoeCfg) SetFcoeCfg;
  decltype(&VykmapiGetIscsiCfg) GetIscsiCfg;
  decltype(&VykmapiSetIscsiCfg) SetIscsiCfg;
};

// A library's own entries.
template <class Entries>
Entries LibraryEntries();
template <>
NicEntries LibraryEntries<NicEntries>();
template <>
TamsinEntries LibraryEntries<TamsinEntries>();
template <>
OrlanEntries LibraryEntries<OrlanEntries>();
template <>
AdapterFirmwareEntries LibraryEntries<AdapterFirmwareEntries>();

// The entries in use: the library's own unless a test replaced them.
template <class Entries>
Entries& EntriesInUse() {
  static Entries entries = LibraryEntries<Entries>();
  return entries;
}
inline const NicEntries& Nic() { return EntriesInUse<NicEntries>(); }
inline const TamsinEntries& Tamsin() { return EntriesInUse<TamsinEntries>(); }
inline const OrlanEntries& Orlan() { return EntriesInUse<OrlanEntries>(); }
inline const AdapterFirmwareEntries& AdapterFirmware() { return EntriesInUse<AdapterFirmwareEntries>(); }

// Replaces the entries in use (tests); answers the ones used before.
template <class Entries>
Entries SetEntriesForTesting(const Entries& entries) {
  Entries before = EntriesInUse<Entries>();
  EntriesInUse<Entries>() = entries;
  return before;
}

}  // namespace skelder::objects
