#pragma once
// The adapter a changing command changes, by the PCI place its ports give (domain, bus and device:
// the chip), for the device change the command holds around its writes (VykmapiDeviceChange):
//
//   VykmapiDeviceChange change;                 every library call of the change inside it
//   ... write ...
//   reboot = kit::CommitChange(change, place, reboot);   before the answer
//   ... answer, remove the staged file ...      the scope ends after them

#include <cstdint>

#include "objects/port/dv_physical_port.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli::kit {

struct AdapterPlace {
  std::uint32_t domain = 0;
  std::uint32_t bus = 0;
  std::uint32_t device = 0;
};

inline AdapterPlace PlaceOf(const objects::DvPhyPortInfo& port) {
  return {port.domain_number, port.bus_number, port.device_number};
}

// The change's stores are made: whether the adapter's change waits for a reboot, `reboot` or a
// mark a command cut short left (VykmapiDeviceChange::Commit).
inline bool CommitChange(VykmapiDeviceChange& change, const AdapterPlace& place, bool reboot) {
  return change.Commit(place.domain, place.bus, place.device, reboot);
}

}  // namespace skelder::cli::kit
