// The storage-function device ids the libraries accept and the quad-port board table, from the
// product data that the system and the simulated host share.

#include <vector>

#include "platform/product_data.h"
#include "storage/discovery.h"
#include "storage/library_config.h"

namespace skelder::storage {

// Clearing the one bit before comparing accepts two ids, the base id with and without it; the base
// id itself must have that bit clear or neither would match.
bool is_current_family_device(u16 device_id) {
  return (device_id & ~product::kCurrentStorageBit) == product::kCurrentStorageDeviceId ||
         device_id == product::kCurrentStorageExtraDeviceId;
}

namespace {

bool IsTenGigDevice(u16 device_id) {
  const LibraryConfig& lib = library();
  for (unsigned i = 0; i < lib.ten_gig_device_id_count; ++i) {
    if (lib.ten_gig_device_ids[i] == device_id) return true;
  }
  return false;
}

}  // namespace

// Leaves out the current family's extra id, so calling is_current_family_device here would widen
// the node scans.
bool is_accepted_node_device(u16 device_id) {
  return (device_id & ~product::kCurrentStorageBit) == product::kCurrentStorageDeviceId || IsTenGigDevice(device_id);
}

bool is_accepted_channel_device(u16 device_id) { return is_current_family_device(device_id) || IsTenGigDevice(device_id); }

// Built on the first call from the library settings of that moment and kept for the process, so
// the pointer stays valid. The shared table's size caps the rows copied; quad_port_rows of 0
// leaves just the end row.
const device_info* quad_port_jvd_list() {
  static const std::vector<device_info> table = [] {
    std::vector<device_info> rows;
    unsigned n = library().quad_port_rows;
    for (unsigned i = 0; i < n && i < std::size(product::kQuadPortStorageBoards); ++i) {
      const product::BoardIds& b = product::kQuadPortStorageBoards[i];
      rows.push_back({static_cast<u16>(b.vendor_id), static_cast<u16>(b.device_id), static_cast<u16>(b.subsystem_vendor_id),
                      static_cast<u16>(b.subsystem_id)});
    }
    rows.push_back({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    return rows;
  }();
  return table.data();
}

}  // namespace skelder::storage
