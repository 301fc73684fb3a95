#include "vykmapi/core/diag_bracket.h"

#include "vykmapi/core/chip_hold.h"
#include "vykmapi/core/diag_checks.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

std::uint32_t DiagBracket::Check(AdapterRecord* copy, CheckLog log) {
  std::uint32_t in_diag = 0;
  const std::uint32_t status = CanDoDiag(handle_, &in_diag, copy);
  if (status != VYKMAPI_OK) {
    if (log == CheckLog::kCanDoDiagFailed) {
      MapiDebugPrint(kLogError, "%s() CanDoDiag() failed, return %u\r\n", entry_, status);
    } else {
      MapiDebugPrint(kLogError, "%s() return %u\r\n", entry_, status);
    }
    return status;
  }
  caller_holds_ = in_diag != 0;
  chip_ = {true, copy->pci_domain, copy->pci_bus, copy->pci_device};
  return VYKMAPI_OK;
}

std::uint32_t DiagBracket::Enter() {
  if (caller_holds_ || taken_) return VYKMAPI_OK;
  if (chip_.known) {
    if (const std::uint32_t held = HoldChip(chip_.domain, chip_.bus, chip_.device); held != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "%s() VykmapiInitDiag() failed (%u)\r\n", entry_, held);
      return held;
    }
  }
  const std::uint32_t status = VykmapiInitDiag(handle_);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s() VykmapiInitDiag() failed (%u)\r\n", entry_, status);
    return status;
  }
  taken_ = true;
  return VYKMAPI_OK;
}

void DiagBracket::Leave() {
  if (!taken_) return;
  taken_ = false;
  VykmapiUnInitDiag(handle_);
}
