#pragma once
// A function's iSCSI offload: the function's "iscsi" object in the host description.
// Add keys here and in storage_iscsi.cpp.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/description/storage_targets.h"

namespace skelder::sim {

struct IscsiFunction {
  bool enabled = false;
  std::uint32_t host_no = 0;  // SCSI host number; 0: assigned at load
  // false: the storage driver answers on a management connection; true: on its character node.
  bool on_node = false;
  // The driver name the port records carry; empty: the storage driver's own.
  std::string driver_name;
  bool bound = true;          // an offload driver instance is bound (uio entry)
  std::string iqn;
  // One session per target, in order.
  std::vector<StorageTarget> targets;
};

}  // namespace skelder::sim
