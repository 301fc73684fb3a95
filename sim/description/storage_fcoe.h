#pragma once
// A function's FCoE offload: the function's "fcoe" object in the host description.
// Add keys here and in storage_fcoe.cpp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/description/storage_targets.h"

namespace skelder::sim {

// The counters of the drivers' port statistics record, in its order (the "stats" keys).
inline constexpr const char* kFcoeStatNames[] = {
    "rx_fcoe_frames",     "rx_fcoe_bytes",          "rx_fcp_frames",        "tx_fcoe_frames",
    "tx_fcoe_bytes",      "tx_fcp_frames",          "fcoe_dropped_frames",  "sequences_dropped",
    "fc_crc_error_frames", "wrong_fcoe_version_frames", "eofa_frames",      "missing_frames",
    "sequence_timeouts",  "read_requests",          "write_requests",       "control_requests",
    "read_megabytes",     "write_megabytes",        "fip_vlan_negotiations", "fip_fabric_discoveries",
    "flogi_count",        "fdisc_count",            "ulptov_expirations",   "rec_expirations",
    "abts_count",         "srr_count",              "reset_lun_count",      "reset_target_count",
    "session_recoveries", "link_failures",
};
inline constexpr std::size_t kFcoeStatCount = std::size(kFcoeStatNames);

struct FcoeFunction {
  bool enabled = false;
  std::uint32_t host_no = 0;  // SCSI host number; 0: assigned at load
  // false: the storage driver answers on a management connection; true: on its character node.
  bool on_node = false;
  // The driver name the port records carry; empty: the storage driver's own.
  std::string driver_name;
  bool online = true;
  std::uint64_t wwnn = 0;  // 0: made from the MAC address
  std::uint64_t wwpn = 0;
  std::uint32_t npiv_vports = 0;
  // The FCoE forwarder the port logged in through ("fcf"): its MAC address and its fabric's
  // switch and fabric names.
  std::array<std::uint8_t, 6> fcf_mac{0x00, 0x0e, 0x1e, 0xff, 0x00, 0x01};
  std::uint64_t fcf_switch_name = 0x2000000e1e0000ffULL;
  std::uint64_t fcf_fabric_name = 0x1000000e1e0000ffULL;
  // Host numbers of the virtual N_Ports 1 to npiv_vports, assigned at load after every other.
  std::vector<std::uint32_t> vport_host_nos;
  // The targets the physical port reaches (its virtual N_Ports reach none).
  std::vector<StorageTarget> targets;
  // The physical port's statistics by counter (kFcoeStatCount of them when the description gives
  // any, else none); a counter not given (and every counter of a virtual N_Port) is
  // 1000 x (its place + 1) + the HBA's host number.
  std::vector<std::optional<std::uint64_t>> stats;
};

}  // namespace skelder::sim
