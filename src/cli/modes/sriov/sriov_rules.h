#pragma once
// The rules the commands of the `sriov` mode share: the two families it serves and their PF
// counts, the partitioning mode of a record, the PF-to-port rule, the staged file's PF keys, and
// the VF limits of a family's board lines.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/modes/sriov/adapter_sriov_mode.h"
#include "objects/adapter/dv_physical_adapter.h"

namespace skelder::cli::sriov {

// The PFs of a family's partition record: NIC_PART_CFG (kNicTenGig) 0 to 7, NUXX_NIC_PART_CFG
// (kNicCurrent) 0 to 15.
inline constexpr std::uint32_t kTenGigPfs = 8;
inline constexpr std::uint32_t kCurrentPfs = 16;

// The most VFs a 10G PF (or a 10G port in multi-function mode) offers.
inline constexpr std::uint32_t kTenGigVfLimit = 64;
// The most VFs of a port of a Wkb board in multi-function mode.
inline constexpr std::uint32_t kWkbPortVfLimit = 128;

inline bool Served(const objects::DvPhyAdapterInfo& info) {
  return info.nic_type == kNicTenGig || info.nic_type == kNicCurrent;
}
inline std::uint32_t PfCount(const objects::DvPhyAdapterInfo& info) {
  return info.nic_type == kNicTenGig ? kTenGigPfs : kCurrentPfs;
}
// Single-function mode: the family's record has flags 0 (the Tkmo mode counts as partitioned).
bool SingleFunction(const objects::DvPhyAdapterInfo& info, const NParRecord& record);

// Two PFs on one port: their numbers leave the same remainder by the port count. Never without
// ports.
bool SamePort(const objects::DvPhyAdapterInfo& info, std::uint32_t a, std::uint32_t b);

// The staged file's key of PF n: "PF_<n>_VFs".
std::string PfKey(std::uint32_t n);

// The largest count read back from the staged file for a PF of a current-family board of each
// line (Wkb 128, Lka 192, Lkp 240); none for another board, whose staged counts are never taken.
std::optional<std::uint32_t> CurrentVfReadLimit(const objects::DvPhyAdapterInfo& info);

}  // namespace skelder::cli::sriov
