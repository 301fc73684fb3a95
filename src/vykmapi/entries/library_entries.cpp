// The library's own entries: the version, the start (the records built from the host scans, the
// advanced parameters restored), the end and the refresh of the records.

#include <sys/ipc.h>

#include <cstdlib>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/chip_hold.h"
#include "vykmapi/core/config_file.h"
#include "vykmapi/core/device_change.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/interface_discovery.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/persistent_files.h"
#include "vykmapi/base/sem_lock.h"
#include "vykmapi/earlier/pci_dev_list.h"
#include "vykmapi/entries/adv_param_restore.h"
#include "vykmapi/entries/device_change_kinds.h"
#include "vykmapi/entries/pci_adapter_info.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/host/storage_children.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

namespace {

void EmptyList(AdapterList* list) {
  list->head = nullptr;
  list->tail = nullptr;
}

// The lists, interface list and PCI device list of one build, kept aside during a refresh.
struct BuildData {
  AdapterList phy_list{};
  AdapterList second_list{};
  AdapterList iscsi_list{};
  AdapterList fcoe_list{};
  BUF_LIST* pci_dev_list = nullptr;
};

BuildData DetachBuild() {
  BuildData old;
  old.phy_list = pelmapi.phy_list;
  old.second_list = pelmapi.second_list;
  old.iscsi_list = pelmapi.iscsi_list;
  old.fcoe_list = pelmapi.fcoe_list;
  old.pci_dev_list = pelmapi.pci_dev_list;
  EmptyList(&pelmapi.phy_list);
  EmptyList(&pelmapi.second_list);
  EmptyList(&pelmapi.iscsi_list);
  EmptyList(&pelmapi.fcoe_list);
  pelmapi.pci_dev_list = nullptr;
  return old;
}

void ReleaseBuild(BuildData* old) {
  FreePciDevList(old->pci_dev_list);
  old->pci_dev_list = nullptr;
  FreeAdapterList(&old->phy_list);
  FreeAdapterList(&old->second_list);
  FreeAdapterList(&old->iscsi_list);
  FreeAdapterList(&old->fcoe_list);
}

// One build of the records from the host scans.
std::uint32_t ReadConfigLinux() {
  MapiDebugPrint(kLogInfo, "CheckIscsiBoot: enter\n");
  pelmapi.ibft_loc = nullptr;
  MapiDebugPrint(kLogInfo, "CheckIscsiBoot: iSCSI boot is not supported in PPC64 system\n");
  MapiDebugPrint(kLogInfo, "CheckIscsiBoot: exit, pelmapi.ibft_loc = %p, uRet = 0x%x\n", pelmapi.ibft_loc, 0u);

  // The build reads each host folder once.
  HostScanPass pass;
  std::uint32_t native = vyk_native_init_handle();
  if (native != 0) MapiDebugPrint(kLogError, "vyk_native_init_handle()returns %u\n", native);

  // The records take what they need of the interfaces: the list goes before the PCI scan and
  // the rest of the build allocate.
  IFI_INFO* interfaces = GetIfiList();
  ifi_pelmapi_print_all(interfaces, &pelmapi);
  FreeIfiList(interfaces);
  GetAllPciDevInfo(&pelmapi.phy_list, &pelmapi.pci_dev_list);
  pelmapi.iscsi_mode = FindIscsi();
  MapiDebugPrint(kLogError, "ReadConfigLinux(): iscsi_mode = 0x%x ", pelmapi.iscsi_mode);
  HandleBatch child_handles(&pelmapi);
  for (AdapterRecord* rec = pelmapi.phy_list.head; rec != nullptr; rec = rec->next) {
    if (rec->info.nic_type != kNicGigabit && rec->info.nic_type != kNicTenGig) continue;
    MapiDebugPrint(kLogInfo, "service_name: %s\n", rec->service_name);
    GetChildInfo(rec, pelmapi.iscsi_mode, &pelmapi, &child_handles);
  }
  return VYKMAPI_OK;
}

std::uint32_t InitInternalData() {
  MapiDebugPrint(kLogInfo, "Enter InitInternalData()");
  MapiDebugPrint(kLogInfo, "vykmapi version [%u.%u.%u]\n", kVykmapiMajor, kVykmapiMinor, kVykmapiBuild);
  pelmapi.handle_count = 1;
  EmptyList(&pelmapi.phy_list);
  EmptyList(&pelmapi.second_list);
  EmptyList(&pelmapi.iscsi_list);
  EmptyList(&pelmapi.fcoe_list);
  std::uint32_t status = ReadConfigLinux();
  if (status != VYKMAPI_OK) {
    FreeAdapterList(&pelmapi.phy_list);
    FreeAdapterList(&pelmapi.second_list);
    FreeAdapterList(&pelmapi.iscsi_list);
    FreeAdapterList(&pelmapi.fcoe_list);
    MapiDebugPrint(kLogError, "InitInternalData(): read configuration failed(%u)", status);
    return status;
  }
  MapiDebugPrint(kLogInfo, "InitInternalData() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

// What the start's build leaves a refresh in the same host scan. With the log off, no request
// that may change a device since, and no record handed out to an entry or changed by the start
// after its build, a new build would make the same records from the same host files and device
// answers (the pass and the snapshot answer them as they did), so the refresh takes this one.
// With the log on the refresh builds again, so that every line of a build stays in its place.
struct StartBuild : PassKeptDatum {
  bool usable = false;
  std::uint64_t generation = 0;
  std::uint64_t handed_out = 0;
};

void KeepStartBuild(bool usable) {
  StartBuild* kept = PassDatum<StartBuild>();
  if (kept == nullptr) return;
  kept->usable = usable;
  kept->generation = DeviceSnapshotGeneration();
  kept->handed_out = pelmapi.records_handed_out;
}

// Whether the refresh may take the start's build (once).
bool TakeUpStartBuild() {
  auto* kept = static_cast<StartBuild*>(FindPassDatum(typeid(StartBuild)));
  if (kept == nullptr || !kept->usable) return false;
  kept->usable = false;
  return MapiLogMask() == 0 && kept->generation == DeviceSnapshotGeneration() &&
         kept->handed_out == pelmapi.records_handed_out;
}

std::uint32_t FreeInternalData() {
  FreePciDevList(pelmapi.pci_dev_list);
  pelmapi.pci_dev_list = nullptr;
  FreeAdapterList(&pelmapi.phy_list);
  FreeAdapterList(&pelmapi.second_list);
  FreeAdapterList(&pelmapi.iscsi_list);
  FreeAdapterList(&pelmapi.fcoe_list);
  if (pelmapi.ibft_loc != nullptr) {
    MapiDebugPrint(kLogInfo, "FreeInternalData: free buffer at %p.\n", pelmapi.ibft_loc);
    std::free(pelmapi.ibft_loc);
    pelmapi.ibft_loc = nullptr;
  }
  pelmapi.handle_count = 0;
  return VYKMAPI_OK;
}

}  // namespace

void VykmapiGetVersion(std::uint32_t* major, std::uint32_t* minor, std::uint32_t* build) {
  if (major != nullptr) *major = kVykmapiMajor;
  if (minor != nullptr) *minor = kVykmapiMinor;
  if (build != nullptr) *build = kVykmapiBuild;
  MapiDebugPrint(kLogInfo, "VykmapiGetVersion(): MajorVersion(%u), MinorVersion(%u), BuildVersion(%u)\r\n",
                 kVykmapiMajor, kVykmapiMinor, kVykmapiBuild);
}

std::uint32_t VykmapiInitializeEx(std::uint64_t) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiInitializeEx()");
  if (pelmapi.lock_id == -1) {
    int id = LockCreate(IPC_PRIVATE, IPC_EXCL);
    if (id == -1) {
      MapiDebugPrint(kLogError, "VykmapiInitializeEx() LockCreate() failed!");
      return VYKMAPI_CREATE_LOCK_FAILED;
    }
    pelmapi.lock_id = id;
  }
  LockAcquire(pelmapi.lock_id);
  MapiDebugPrint(kLogInfo, "VykmapiInitializeEx(): refcnt(%u)", pelmapi.ref_count);
  if (pelmapi.ref_count != 0) {
    ++pelmapi.ref_count;
    LockRelease(pelmapi.lock_id);
    MapiDebugPrint(kLogInfo, "VykmapiInitializeEx(): VYKMAPI.had initialized already");
    return VYKMAPI_OK;
  }
  ReadConfigFile();
  ReadDebugLevel();
  // A command meets each refused lock set once, whatever rebuilds of the records follow.
  ForgetRefusedDiagSets();
  std::uint32_t status = InitInternalData();
  if (status != VYKMAPI_OK) {
    // Nothing of the failed build stays: the native connections it opened are closed again.
    vyk_native_uninit_handle();
    LockRelease(pelmapi.lock_id);
    MapiDebugPrint(kLogInfo, "VykmapiInitializeEx(): initialize failed(%u)", status);
    return status;
  }
  pelmapi.ref_count = 1;
  // The library folder is listed once: for change records a command cut short left, then for the
  // adapters' parameter files.
  RegisterDeviceChangeKinds();
  const FolderListing library(kLibraryFolder);
  const bool completed = CompleteDeviceChanges(library.names());
  if (completed) {
    // A chip was put back: the records are built again from what the devices hold now.
    FreeInternalData();
    vyk_native_uninit_handle();
    status = InitInternalData();
    if (status != VYKMAPI_OK) {
      vyk_native_uninit_handle();
      pelmapi.ref_count = 0;
      ForgetDeviceChangeState();
      LockRelease(pelmapi.lock_id);
      MapiDebugPrint(kLogInfo, "VykmapiInitializeEx(): initialize failed(%u)", status);
      return status;
    }
  }
  bool restored = false;
  RestoreAdvNicParameters(library, &restored);
  KeepStartBuild(!completed && !restored && MapiLogMask() == 0);
  LockRelease(pelmapi.lock_id);
  MapiDebugPrint(kLogInfo, "VykmapiInitializeEx() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

std::uint32_t VykmapiInitialize() { return VykmapiInitializeEx(1); }

void VykmapiBeginCommand() { ForgetRefusedDiagSets(); }

void VykmapiEndCommand() { ReleaseChipHolds(); }

std::uint32_t VykmapiUninitialize() {
  MapiDebugPrint(kLogInfo, "Enter VykmapiUninitialize()");
  LockAcquire(pelmapi.lock_id);
  MapiDebugPrint(kLogInfo, "VykmapiUninitialize(): refcnt(%u)", pelmapi.ref_count);
  if (pelmapi.ref_count == 0) {
    LockRelease(pelmapi.lock_id);
    MapiDebugPrint(kLogInfo, "VykmapiUninitialize(): VYKMAPI.had already uninitialized");
    return VYKMAPI_OK;
  }
  --pelmapi.ref_count;
  if (pelmapi.ref_count != 0) {
    LockRelease(pelmapi.lock_id);
    MapiDebugPrint(kLogInfo, "VykmapiUninitialize(): reference count is not 0");
    return VYKMAPI_OK;
  }
  // The last user: the native connections close with everything else, and not before, so
  // that the remaining users of an initialisation counted twice keep them.
  // The values read since the last change reach the advParam files once, now.
  if (SaveAdvParamFiles() != 0) MapiDebugPrint(kLogError, "VykmapiUninitialize(): failed to save the persistent files");
  MapiDebugPrint(kLogInfo, "Un-Init Native Library()");
  vyk_native_uninit_handle();
  FreeInternalData();
  ForgetDeviceChangeState();
  ReleaseChipHolds();
  LockRelease(pelmapi.lock_id);
  MapiDebugPrint(kLogInfo, "VykmapiUninitialize() return VYKMAPI_OK");
  FreeConfigFile();
  CloseDebugLog();
  LockRemove(pelmapi.lock_id);
  pelmapi.lock_id = -1;
  return VYKMAPI_OK;
}

std::uint32_t VykmapiRefreshData() {
  MapiDebugPrint(kLogInfo, "Enter VykmapiRefreshData()");
  LockAcquire(pelmapi.lock_id);
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    LockRelease(pelmapi.lock_id);
    MapiDebugPrint(kLogInfo, "VykmapiRefreshData() return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  if (TakeUpStartBuild()) {
    // The records, their handles and the native connections stay as the start made them.
    LockRelease(pelmapi.lock_id);
    MapiDebugPrint(kLogInfo, "VykmapiRefreshData() return VYKMAPI_OK");
    return VYKMAPI_OK;
  }
  BuildData old = DetachBuild();
  const std::uint32_t old_handle_count = pelmapi.handle_count;
  // The rebuild opens the native connections again: the open ones are closed first, so the
  // instance lists are reloaded and no connection is left behind.
  vyk_native_uninit_handle();
  std::uint32_t status = InitInternalData();
  if (status != VYKMAPI_OK) {
    // The failed build left nothing; the old records stay in force.
    FreePciDevList(pelmapi.pci_dev_list);
    pelmapi.phy_list = old.phy_list;
    pelmapi.second_list = old.second_list;
    pelmapi.iscsi_list = old.iscsi_list;
    pelmapi.fcoe_list = old.fcoe_list;
    pelmapi.pci_dev_list = old.pci_dev_list;
    pelmapi.handle_count = old_handle_count;
    LockRelease(pelmapi.lock_id);
    MapiDebugPrint(kLogInfo, "VykmapiRefreshData(): initialize failed(%u)", status);
    return status;
  }
  KeepAdapterHandles(&pelmapi, &old.phy_list, &old.second_list, &old.iscsi_list, &old.fcoe_list);
  ReleaseBuild(&old);
  LockRelease(pelmapi.lock_id);
  MapiDebugPrint(kLogInfo, "VykmapiRefreshData() return VYKMAPI_OK");
  return VYKMAPI_OK;
}
