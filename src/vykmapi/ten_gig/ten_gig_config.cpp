#include "vykmapi/ten_gig/ten_gig_config.h"

std::uint32_t GetTzraSRIOVSwitchInfo(AdapterRecord*, SRIOV_SWITCH_INFO*) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
std::uint32_t GetTzraSRIOVSwitchStats(AdapterRecord*, SRIOV_SWITCH_STATS*) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
std::uint32_t GetTzraSRIOVVFInfo(AdapterRecord*, std::uint64_t, VF_INFO*) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
std::uint32_t GetTzraSRIOVVFStats(AdapterRecord*, std::uint64_t, std::uint32_t, VF_STATS*) {
  return VYKMAPI_FEATURE_NOT_AVAILABLE;
}
