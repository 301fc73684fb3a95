#include "objects/host/host_entries.h"

#include "fwtool/tcl_loader.h"

namespace skelder::objects {

template <>
HostEntries LibraryEntries<HostEntries>() {
  return {&VykmapiInitializeEx,   &VykmapiUninitialize, &VykmapiGetVersion,   &VykmapiRefreshData,
          &VykmapiGetNumPhyNicEx, &VykmapiGetAllPhyNicHandles, &VykmapiGetBIOS,
          &TAMSIN_LoadLibrary,    &TAMSIN_FreeLibrary,  &TAMSIN_GetPortCount, &TAMSIN_OpenAdapter,
          &TAMSIN_GetFcoeInfo,    &TAMSIN_CloseAdapter, &ORLAN_LoadLibrary,   &ORLAN_FreeLibrary,
          &ORLAN_GetPortCount,    &ORLAN_OpenAdapter,   &ORLAN_GetPhyPortInfo, &ORLAN_CloseAdapter,
          &fwtool::FinalizeTclLibrary};
}

}  // namespace skelder::objects
