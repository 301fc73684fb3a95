#pragma once
// The library entries the host calls to start and stop the libraries and to enumerate the
// functions and storage ports (the function records through Nic()), in one table so that a test
// can stand in for a version, a count that fails, a port that cannot be opened or a record query
// that fails.

#include "objects/base/library_entries.h"
#include "storage/orlan/orlan.h"
#include "storage/tamsin/tamsin.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

struct HostEntries {
  decltype(&VykmapiInitializeEx) InitializeEx;
  decltype(&VykmapiUninitialize) Uninitialize;
  decltype(&VykmapiGetVersion) GetVersion;
  decltype(&VykmapiRefreshData) RefreshData;
  decltype(&VykmapiGetNumPhyNicEx) GetNumPhyNicEx;
  decltype(&VykmapiGetAllPhyNicHandles) GetAllPhyNicHandles;
  decltype(&VykmapiGetBIOS) GetBIOS;
  decltype(&TAMSIN_LoadLibrary) TamsinLoad;
  decltype(&TAMSIN_FreeLibrary) TamsinFree;
  decltype(&TAMSIN_GetPortCount) TamsinPortCount;
  decltype(&TAMSIN_OpenAdapter) TamsinOpen;
  decltype(&TAMSIN_GetFcoeInfo) TamsinFcoeInfo;
  decltype(&TAMSIN_CloseAdapter) TamsinClose;
  decltype(&ORLAN_LoadLibrary) OrlanLoad;
  decltype(&ORLAN_FreeLibrary) OrlanFree;
  decltype(&ORLAN_GetPortCount) OrlanPortCount;
  decltype(&ORLAN_OpenAdapter) OrlanOpen;
  decltype(&ORLAN_GetPhyPortInfo) OrlanPhyPortInfo;
  decltype(&ORLAN_CloseAdapter) OrlanClose;
  // Ends the Tcl library of the process.
  void (*FinalizeTcl)();
};

template <>
HostEntries LibraryEntries<HostEntries>();
inline const HostEntries& Host() { return EntriesInUse<HostEntries>(); }

}  // namespace skelder::objects
