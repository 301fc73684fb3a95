#pragma once
// A function's FCoE offload: the function's "fcoe" object in the host description.
// Add keys here and in storage_fcoe.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/description/storage_targets.h"

namespace skelder::sim {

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
  // Host numbers of the virtual N_Ports 1 to npiv_vports, assigned at load after every other.
  std::vector<std::uint32_t> vport_host_nos;
  // The targets the physical port reaches (its virtual N_Ports reach none).
  std::vector<StorageTarget> targets;
};

}  // namespace skelder::sim
