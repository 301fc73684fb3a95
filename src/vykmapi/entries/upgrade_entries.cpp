// The current family's secure NVM upgrade starts (the caller holds diagnostic mode and gives the
// access key) and its firmware information (diagnostic mode taken for the call).

#include "vykmapi/core/access_key.h"
#include "vykmapi/core/diag_bracket.h"
#include "vykmapi/core/diag_checks.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/current/nvm_config.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/vykmapi.h"

namespace {

using Begin = std::uint32_t (*)(const char* name, const void* request);

std::uint32_t UpgradeStart(const char* entry, std::uint32_t handle, const char* key, Begin begin, const void* request) {
  MapiDebugPrint(kLogInfo, "Enter %s()", entry);
  AdapterRecord copy;
  if (std::uint32_t s = ValidateDiag(handle, &copy)) {
    MapiDebugPrint(kLogError, "%s() return %u", entry, s);
    return s;
  }
  if (IsEthtoolDriver(&copy) == 0 && IsSupportedRuvoAsic(&copy) == 0) {
    MapiDebugPrint(kLogError, "%s(): the NIC is not supported.", entry);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (!AccessKeyMatches(key)) {
    MapiDebugPrint(kLogError, "%s(): No write priviledge to EEPROM", entry);
    return VYKMAPI_NO_WRITE_EEPROM_RIGHT;
  }
  if (copy.info.nic_type != kNicCurrent) {
    MapiDebugPrint(kLogError, "%s(): the NIC is not supported.", entry);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const std::uint32_t status = begin(copy.service_name, request);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s(): secure_nvm_write_data_internal() failed %u", entry, status);
    return status;
  }
  MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_OK", entry);
  return VYKMAPI_OK;
}

template <typename Info>
std::uint32_t FirmwareInfo(const char* entry, std::uint32_t handle, Info* info,
                           std::uint32_t (*routine)(AdapterRecord*, Info*)) {
  MapiDebugPrint(kLogInfo, "Enter %s()\r\n", entry);
  AdapterRecord copy;
  DiagBracket diag(entry, handle);
  if (std::uint32_t s = diag.Check(&copy, DiagBracket::CheckLog::kReturn)) return s;
  if (copy.info.nic_type != kNicCurrent) {
    MapiDebugPrint(kLogError, "%s() return VYKMAPI_NOT_SUPPORTED_NIC\r\n", entry);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (info == nullptr) {
    MapiDebugPrint(kLogError, "%s() return VYKMAPI_INVALID_PARAMETER\r\n", entry);
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (std::uint32_t s = diag.Enter()) return s;
  const std::uint32_t status = routine(&copy, info);
  MapiDebugPrint(kLogInfo, "%s() return %u\r\n", entry, status);
  return status;
}

}  // namespace

std::uint32_t VykmapiSecureNvmUpgradeStart(std::uint32_t handle, std::uint32_t kind, const char* key) {
  return UpgradeStart(
      "VykmapiSecureNvmUpgradeStart", handle, key,
      [](const char* name, const void* k) { return secure_nvm_upgrade_begin(name, *static_cast<const std::uint32_t*>(k)); },
      &kind);
}

std::uint32_t VykmapiSecureNvmUpgradeStartEx(std::uint32_t handle, const char* key, SecureUpgradeRequest request) {
  return UpgradeStart(
      "VykmapiSecureNvmUpgradeStartEx", handle, key,
      [](const char* name, const void* r) {
        return secure_nvm_upgrade_begin_ex(name, *static_cast<const SecureUpgradeRequest*>(r));
      },
      &request);
}

std::uint32_t VykmapiGetNUXXFwInfo(std::uint32_t handle, NUXX_FW_INFO* info) {
  return FirmwareInfo("VykmapiGetNUXXFwInfo", handle, info, GetNUXXFwInfo);
}

std::uint32_t VykmapiGetNUXXFwInfoEx(std::uint32_t handle, NUXX_FW_INFO_EX* info) {
  return FirmwareInfo("VykmapiGetNUXXFwInfoEx", handle, info, GetNUXXFwInfoEx);
}
