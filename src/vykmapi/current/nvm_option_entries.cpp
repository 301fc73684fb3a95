// The NVM configuration option entries. The caller holds diagnostic mode; the adapter's edition
// and driver choose the way: the NVM_CFG1 image on Wkb and on Lka with a driver before 3.50,
// the driver's option commands on every other current-family adapter.

#include "vykmapi/core/diag_checks.h"
#include "vykmapi/vykmapi.h"

#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/current/nvm_options.h"

namespace {

struct OptionEntry {
  const char* name;
  const char* log_name;  // the name its family and success lines carry
};

constexpr OptionEntry kGetLength{"VykmapiGetNvmCFGOptionsLength", "VykmapiGetNvmCFGOptions"};
constexpr OptionEntry kGet{"VykmapiGetNvmCFGOptions", "VykmapiGetNvmCFGOptions"};
constexpr OptionEntry kSet{"VykmapiSetNvmCFGOptions", "VykmapiSetNvmCFGOptions"};

// The two ways, as routines over the list the entry got.
template <typename Record>
struct Ways {
  std::uint32_t (*driver)(AdapterRecord*, std::uint32_t, Record*);
  const char* driver_name;
  std::uint32_t (*image)(AdapterRecord*, std::uint32_t, Record*);
  const char* image_name;
};

// Diagnostic mode held by the caller; its failure status, logged.
std::uint32_t Validate(const OptionEntry& e, std::uint32_t handle, AdapterRecord* copy) {
  MapiDebugPrint(kLogInfo, "Enter %s()", e.name);
  std::uint32_t status = ValidateDiag(handle, copy);
  if (status != VYKMAPI_OK) MapiDebugPrint(kLogError, "%s() return %u", e.name, status);
  return status;
}

// The family test, the choice of way and the call.
template <typename Record>
std::uint32_t Choose(const OptionEntry& e, AdapterRecord* copy, std::uint32_t count, Record* list,
                     const Ways<Record>& ways) {
  if (copy->info.nic_type != kNicCurrent) {
    MapiDebugPrint(kLogError, "%s() returns VYKMAPI_NOT_SUPPORTED_NIC", e.log_name);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  bool image = false;
  if ((copy->flags & kFlagWkb) != 0) {
    MapiDebugPrint(kLogInfo, "%s() Wkb adapter", e.name);
    image = true;
  } else if ((copy->flags & kFlagLka) != 0) {
    MapiDebugPrint(kLogInfo, "%s() Lka adapter", e.name);
    std::uint32_t legacy = 0;
    image = vyk_chk_drvr_for_nvm_cfg(copy, &legacy) == VYKMAPI_OK && legacy != 0;
  } else {
    MapiDebugPrint(kLogInfo, "%s() Lkp adapter", e.name);
  }
  if (image) MapiDebugPrint(kLogInfo, "%s() LEGACY MODE", e.name);
  if (list == nullptr && count != 0) {
    MapiDebugPrint(kLogError, "%s() NULL list", e.name);
    return VYKMAPI_INVALID_PARAMETER;
  }
  const std::uint32_t status = image ? ways.image(copy, count, list) : ways.driver(copy, count, list);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s():%s failed %u", e.name, image ? ways.image_name : ways.driver_name, status);
    return status;
  }
  MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_OK", e.log_name);
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t VykmapiGetNvmCFGOptionsLength(std::uint32_t handle, std::uint32_t count, NvmCfgOptionLength* list) {
  AdapterRecord copy;
  if (std::uint32_t s = Validate(kGetLength, handle, &copy)) return s;
  return Choose<NvmCfgOptionLength>(kGetLength, &copy, count, list,
                                    {vyk_lkp_get_nvm_cfg_option_length_list, "vyk_lkp_get_nvm_cfg_option_length_list",
                                     vyk_legacy_get_nvm_cfg_length_list, "vyk_legacy_get_nvm_cfg_length_list"});
}

std::uint32_t VykmapiGetNvmCFGOptions(std::uint32_t handle, std::uint32_t count, NvmCfgOption* list) {
  AdapterRecord copy;
  if (std::uint32_t s = Validate(kGet, handle, &copy)) return s;
  return Choose<NvmCfgOption>(kGet, &copy, count, list,
                              {vyk_lkp_get_nvm_cfg_list, "vyk_lkp_get_nvm_cfg_list", vyk_legacy_get_nvm_cfg_list,
                               "vyk_legacy_get_nvm_cfg_list"});
}

std::uint32_t VykmapiSetNvmCFGOptions(std::uint32_t handle, std::uint32_t count, NvmCfgOption* list) {
  AdapterRecord copy;
  if (std::uint32_t s = Validate(kSet, handle, &copy)) return s;
  if (list == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiSetNvmCFGOptions() NULL list");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (count == 1 && list[0].default_cfg == 1) {
    std::uint32_t supported = 0;
    if (vyk_chk_drvr_for_nvm_default_restore(&copy, &supported) == VYKMAPI_OK && supported != 0) {
      return vyk_lkp_restore_nvm_cfg_default(&copy);
    }
    MapiDebugPrint(kLogError, "Default NVM CFG RESTORE returns VYKMAPI_FEATURE_NOT_AVAILABLE");
    return VYKMAPI_FEATURE_NOT_AVAILABLE;
  }
  return Choose<NvmCfgOption>(kSet, &copy, count, list,
                              {vyk_lkp_set_nvm_cfg_list, "vyk_lkp_set_nvm_cfg_list", vyk_legacy_set_nvm_cfg_list,
                               "vyk_legacy_set_nvm_cfg_list"});
}
