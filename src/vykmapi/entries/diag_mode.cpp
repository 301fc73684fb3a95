#include "vykmapi/entries/diag_mode.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/sys.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/vykmapi.h"

namespace {

bool IsSibling(const AdapterRecord* a, const AdapterRecord* b) {
  return a != b && a->pci_bus == b->pci_bus && a->pci_device == b->pci_device && a->function_id == b->function_id &&
         a->function_no != b->function_no;
}

}  // namespace

std::uint32_t InitDiag(AdapterRecord* rec, unsigned wait_ms, bool look) {
  int set = -1;
  if (const std::uint32_t status = TakeDiagSet(rec, &set, wait_ms, look); status != VYKMAPI_OK) return status;

  MapiDebugPrint(kLogInfo, "InitDiag: pAdapter->service_name = %s, intf = %s\n", rec->service_name, rec->service_name);
  int fd = OpenDriverNode(rec->service_name);
  if (fd < 0) {
    if (rec->info.nic_type == kNicCurrent) {
      MapiDebugPrint(kLogInfo, "InitDiagJvd: for Native interface = %s\n", rec->service_name);
      fd = kNativeDiagMarker;
    } else if (rec->info.nic_type == kNicTenGig) {
      MapiDebugPrint(kLogInfo, "InitDiagJvc: for Native interface = %s\n", rec->service_name);
      fd = kNativeDiagMarker;
    } else {
      MapiDebugPrint(kLogError, "RuvoWriteEeprom() socket() failed! %s", std::strerror(errno));
      ReleaseDiagSet(set);
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
  }
  if (IsGallnicDriver(rec)) {
    RUVO_DRV_INFO info{};
    if (GetGallnicDrvInfo(rec, &info, sizeof info) == 0) {
      MapiDebugPrint(kLogDiag, "InitDiag() GetDrvInfo() failed");
      if (fd >= 0) skelder::platform::Close(fd);
      ReleaseDiagSet(set);
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
  }
  rec->diag_fd = fd;
  rec->hMutex = set;
  MapiDebugPrint(kLogInfo, "InitDiag() return VYKMAPI_OK (%s)\r\n", rec->info.title);
  return VYKMAPI_OK;
}

namespace {

// The end of one call's waits: every lock the call takes waits for what is left of its bound.
class WaitEnd {
 public:
  explicit WaitEnd(unsigned wait_ms) : end_(Clock::now() + std::chrono::milliseconds(wait_ms)) {}
  unsigned Left() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return left > 0 ? static_cast<unsigned>(left) : 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point end_;
};

// VykmapiInitDiag, its locks waited for up to `wait_ms` in all; with `trial`, the lock of a
// function without siblings to take is only looked at when it is free.
std::uint32_t EnterDiag(std::uint32_t handle, unsigned wait_ms, bool trial) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiInitDiag()");
  LibraryLock lock;
  AdapterRecord* rec = nullptr;
  std::uint32_t status = LookupLocked("VykmapiInitDiag", handle, {&pelmapi.phy_list}, nullptr, &rec,
                                      "(): invalid adapter handle");
  if (status != VYKMAPI_OK) return status;
  if (IsSupportedDriver(rec) == 0) {
    MapiDebugPrint(kLogInfo, "VykmapiInitDiag() return VYKMAPI_NOT_SUPPORTED_DRV");
    return VYKMAPI_NOT_SUPPORTED_DRV;
  }
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogInfo, "VykmapiInitDiag(): miniport driver is not installed\r\n");
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  const WaitEnd end(wait_ms);
  if (rec->mf_mode == 0) {
    status = InitDiag(rec, end.Left(), trial);
    lock.Release();
    if (status != VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "VykmapiInitDiag() InitDiag() return %u\r\n", status);
      return status;
    }
    return VYKMAPI_OK;
  }

  // A multi-function port: its functions are taken in the order of the list, this one at its
  // place, so that two callers on one port never hold one function each while each waits for
  // the other's.
  AdapterRecord* stopped = nullptr;
  for (AdapterRecord* other = pelmapi.phy_list.head; other != nullptr; other = other->next) {
    if (other == rec) {
      status = InitDiag(rec, end.Left());
      if (status == VYKMAPI_OK) continue;
      MapiDebugPrint(kLogInfo, "VykmapiInitDiag() InitDiag() return %u\r\n", status);
      stopped = rec;
      break;
    }
    if (!IsSibling(other, rec)) continue;
    if (other->hMutex != -1) {
      MapiDebugPrint(kLogInfo, "VykmapiInitDiag() other function on the port is already in diag (%s)\r\n",
                     other->info.title);
      stopped = other;
      break;
    }
    MapiDebugPrint(kLogInfo, "VykmapiInitDiag(): call InitDiag() to lock adapter(%s)\r\n", other->info.title);
    std::uint32_t s = InitDiag(other, end.Left());
    if (s == VYKMAPI_OK || s == VYKMAPI_NOT_SUPPORTED_NIC) {
      if (s != VYKMAPI_OK) MapiDebugPrint(kLogInfo, "VykmapiInitDiag() InitDiag() failed (%u)(%s)\r\n", s, other->info.title);
      continue;
    }
    MapiDebugPrint(kLogInfo, "VykmapiInitDiag() InitDiag() failed (%u)(%s)\r\n", s, other->info.title);
    stopped = other;
    break;
  }
  if (stopped == nullptr) return VYKMAPI_OK;
  // Everything this call took is given back: the port's functions before the one it stopped at.
  for (AdapterRecord* other = pelmapi.phy_list.head; other != nullptr && other != stopped; other = other->next) {
    if (other == rec || IsSibling(other, rec)) UnInitDiag(other);
  }
  lock.Release();
  if (stopped == rec) return status;
  MapiDebugPrint(kLogInfo, "VykmapiInitDiag() return VYKMAPI_LOCK_NIC_FAILED\r\n");
  return VYKMAPI_LOCK_NIC_FAILED;
}

}  // namespace

std::uint32_t VykmapiInitDiag(std::uint32_t handle) { return EnterDiag(handle, DiagWaitMilliseconds(), false); }

std::uint32_t TrialDiag(std::uint32_t handle) {
  const std::uint32_t status = EnterDiag(handle, kTrialWaitMilliseconds, true);
  if (status == VYKMAPI_OK) VykmapiUnInitDiag(handle);
  return status;
}

std::uint32_t VykmapiUnInitDiag(std::uint32_t handle) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiUnInitDiag()");
  LibraryLock lock;
  AdapterRecord* rec = nullptr;
  std::uint32_t status = LookupLocked("VykmapiUnInitDiag", handle, {&pelmapi.phy_list}, nullptr, &rec,
                                      "(): invalid adapter handle");
  if (status != VYKMAPI_OK) return status;
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogInfo, "VykmapiUnInitDiag(): miniport driver is not installed\r\n");
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  UnInitDiag(rec);
  if (rec->mf_mode != 0) {
    for (AdapterRecord* other = pelmapi.phy_list.head; other != nullptr; other = other->next) {
      if (IsSibling(other, rec)) UnInitDiag(other);
    }
  }
  MapiDebugPrint(kLogInfo, "VykmapiUnInitDiag() return VYKMAPI_OK");
  return VYKMAPI_OK;
}
