#pragma once
// Boards of the shipped adapter-model data set for tests of the partitioning commands: the first
// main-table row a test's predicates accept, as an adapter information record.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "objects/adapter/dv_physical_adapter.h"
#include "platform/adapter_models.h"

namespace skelder::cli::testing {

// The first main-table row that `pick` accepts, as an adapter of `kind` with `ports` ports.
inline objects::DvPhyAdapterInfo Board(const std::function<bool(const objects::DvPhyAdapterInfo&)>& pick,
                                       std::uint32_t kind, std::uint32_t ports) {
  for (const product::AdapterModelEntry& row : product::AdapterModelTable) {
    if (row.device_id == product::kModelTableEnd) break;
    objects::DvPhyAdapterInfo a;
    a.vendor_id = row.vendor_id;
    a.device_id = row.device_id;
    a.subsystem_vendor_id = row.subsystem_vendor_id;
    a.subsystem_id = row.subsystem_id;
    a.nic_type = kind;
    a.max_phy_ports = ports;
    if (pick(a)) return a;
  }
  ADD_FAILURE() << "no such board in the data set";
  return {};
}

}  // namespace skelder::cli::testing
