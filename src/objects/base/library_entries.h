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

// Whether a storage object reads its targets' LUNs when they are first asked for rather than in
// its refresh: only while nothing those reads write is logged (the traces and both query
// libraries' debug logs are off), so that with a log on every line stays where the refresh
// writes it.
bool StorageLunsOnDemand();

// How a storage object reaches its port for what it reads after the host refresh closed the
// port's handle: the query library, the instance the refresh opened the handle for, and the
// library's open and close that the refresh used. Kept per handle for the last refresh.
enum class StorageLibrary : std::uint8_t { kFcoe, kIscsi };
struct StoragePortOpening {
  StorageLibrary library;
  std::uint32_t instance;
  std::uint32_t (*open)(std::uint32_t instance, std::uint32_t* handle);
  std::uint32_t (*close)(std::uint32_t handle);
};
void KeepStoragePortOpening(std::uint32_t handle, const StoragePortOpening& opening);
void ForgetStoragePortOpenings();
// The opening of a handle of the last refresh; null when none is known.
const StoragePortOpening* StoragePortOpeningOf(StorageLibrary library, std::uint32_t handle);

// While one lives, the host refresh holds the storage handles open (its adapters are refreshing).
class StorageHandlesOpen {
 public:
  StorageHandlesOpen();
  ~StorageHandlesOpen();
  StorageHandlesOpen(const StorageHandlesOpen&) = delete;
  StorageHandlesOpen& operator=(const StorageHandlesOpen&) = delete;
  static bool Now();
  // The outermost scope open now, a number of its own (0: none): while it stays, every handle
  // names the port it named.
  static std::uint64_t Pass();
};

// A handle of the storage port for a read after the refresh: the refresh's own while it is open
// (or when no opening of it is known), else one opened again for the reader and closed with it;
// 0xFFFFFFFF when it cannot be opened.
class StoragePortHandle {
 public:
  StoragePortHandle(StorageLibrary library, std::uint32_t handle);
  ~StoragePortHandle();
  StoragePortHandle(const StoragePortHandle&) = delete;
  StoragePortHandle& operator=(const StoragePortHandle&) = delete;
  std::uint32_t get() const { return handle_; }

 private:
  std::uint32_t handle_;
  std::uint32_t (*close_)(std::uint32_t handle) = nullptr;  // set when the handle was opened here
};

// Replaces the entries in use (tests); answers the ones used before.
template <class Entries>
Entries SetEntriesForTesting(const Entries& entries) {
  Entries before = EntriesInUse<Entries>();
  EntriesInUse<Entries>() = entries;
  return before;
}

}  // namespace skelder::objects
