#include "cli/modes/sriov/sriov_rules.h"

#include "cli/modes/kit/adapter_model_predicates.h"

namespace skelder::cli::sriov {

bool SingleFunction(const objects::DvPhyAdapterInfo& info, const NParRecord& record) {
  return (info.nic_type == kNicTenGig ? record.hoxx.flags : record.nuxx.mode_flags) == 0;
}

bool SamePort(const objects::DvPhyAdapterInfo& info, std::uint32_t a, std::uint32_t b) {
  const std::uint32_t ports = info.max_phy_ports;
  return ports != 0 && a % ports == b % ports;
}

std::string PfKey(std::uint32_t n) { return "PF_" + std::to_string(n) + "_VFs"; }

std::optional<std::uint32_t> CurrentVfReadLimit(const objects::DvPhyAdapterInfo& info) {
  if (IsWkbAdapter(info)) return 128;
  if (IsLkaAdapter(info)) return 192;
  if (IsLkpAdapter(info)) return 240;
  return std::nullopt;
}

}  // namespace skelder::cli::sriov
