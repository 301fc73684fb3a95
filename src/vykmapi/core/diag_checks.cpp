#include "vykmapi/core/diag_checks.h"

#include "platform/product_data.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

std::uint32_t CanDoDiag(std::uint32_t handle, std::uint32_t* in_diag, AdapterRecord* copy) {
  MapiDebugPrint(kLogInfo, "Enter CanDoDiag()");
  *in_diag = 0;
  LibraryLock lock;
  std::uint32_t status = LookupLocked("CanDoDiag", handle, {&pelmapi.phy_list}, copy, nullptr,
                                      ": invalid adapter handle");
  if (status != VYKMAPI_OK) return status;
  *in_diag = copy->hMutex != -1 ? 1 : 0;
  lock.Release();
  MapiDebugPrint(kLogInfo, "CanDoDiag() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

std::uint32_t ValidateDiag(std::uint32_t handle, AdapterRecord* copy) {
  std::uint32_t in_diag = 0;
  std::uint32_t status = CanDoDiag(handle, &in_diag, copy);
  if (status != VYKMAPI_OK) return status;
  if (in_diag == 0) return VYKMAPI_NO_DIAG_ACCESS_RIGHT;
  if (copy->vendor_id != skelder::product::kMakerVendorId && copy->vendor_id != skelder::product::kPelorinVendorId) {
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (IsSupportedDriver(copy) == 0) {
    MapiDebugPrint(kLogError, "ValidateDiag() return VYKMAPI_NOT_SUPPORTED_DRV");
    return VYKMAPI_NOT_SUPPORTED_DRV;
  }
  return VYKMAPI_OK;
}
