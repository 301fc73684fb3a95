#pragma once
// What the four storage management drivers share: their ports (the functions of their family
// that carry their protocol, in description order) and the first two requests of discovery.

#include <vector>

#include "sim/models/mgmt_model.h"

namespace skelder::sim::storage {

enum class Protocol { kIscsi, kFcoe };

// The driver's ports: functions of `family` carrying `protocol` on a management connection, or
// with `on_node` on the driver's character node.
std::vector<Function*> Ports(const Host& host, Family family, Protocol protocol, bool on_node = false);

// Callback 16: {i32 hba_cnt, i32 status}.
int HbaCount(MgmtCall& call, Family family, Protocol protocol);
// Callback 17: {u64 inst, u32 host_no, u32 status}; an index beyond the ports answers status 1.
int HostNumber(MgmtCall& call, Family family, Protocol protocol);

// The same, bound to one driver's family and protocol, for the drivers' tables.
template <Family F, Protocol P>
int HbaCountOf(MgmtCall& call) {
  return HbaCount(call, F, P);
}
template <Family F, Protocol P>
int HostNumberOf(MgmtCall& call) {
  return HostNumber(call, F, P);
}
// A storage driver is loaded when it has a port.
template <Family F, Protocol P>
bool IsLoaded(const Host& host) {
  return !Ports(host, F, P).empty();
}

}  // namespace skelder::sim::storage
