#pragma once
// NIC driver nodes (/vmfs/devices/char/vmkdriver/<interface>): each node driver model is three
// tables of requests, found by code: the ethtool commands of SIOCETHTOOL (code = the record's
// first u32), the private commands of SIOCDEVPRIVATE (code = the block's first u32), and the
// MII requests (code = the ioctl request). A request not in the model's table fails with
// EOPNOTSUPP. The same tables answer the requests that name the interface on a datagram socket.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/context.h"

namespace skelder::sim {

struct NodeCall {
  SimContext& ctx;
  Function& fn;
  std::uint8_t* ifreq;  // the 40-byte interface request: name[16], then data or a data pointer
};

// Answers one request. `record` is the request's record (the ethtool record, the private
// command block, or the MII data inside the interface request). Returns 0 or -errno.
using NodeHandler = int (*)(NodeCall& call, std::uint8_t* record);

struct NodeRequest {
  std::uint32_t code;
  const char* name;  // names the request in faults: "ethtool.<name>", "private.<code>", "mii.<name>"
  NodeHandler handler;
  // The place the request reaches (register, EEPROM piece), for aimed faults and the journal;
  // null: none.
  const RequestAim* aim = nullptr;
};

// A model's table of one kind: its own rows first, then rows it shares with other drivers.
struct RequestTable {
  std::span<const NodeRequest> own;
  std::span<const NodeRequest> shared;
  const NodeRequest* Find(std::uint32_t code) const;
};

struct NicNodeModel {
  const char* model;
  RequestTable ethtool;
  RequestTable private_commands;
  RequestTable mii;
  std::span<const char* const> stats;  // ethtool statistics names, in the driver's order
};

// The models, one file each.
const NicNodeModel& Pwf2Model();   // second gigabit family
const NicNodeModel& Pwf2xModel();  // 10G family
const NicNodeModel& RuvdModel();   // adapters of other makers' driver

// The model answering a function's node; null for a function without a node (native).
const NicNodeModel* NodeModelFor(const Function& fn);

// The interface requests of the host's IP stack on a datagram socket, by ioctl request.
struct SocketRequestName {
  unsigned long request;
  const char* name;  // "socket.SIOCGIFADDR"
};
std::span<const SocketRequestName> SocketRequests();

// A request name faults may give, with the aims its requests carry (AimKind bits).
struct KnownRequest {
  std::string name;
  unsigned aims = kAimNone;
};
// The requests a target of this host answers (an interface, an adapter, or a driver: every
// name its faults may give); empty when the host has no such target.
std::vector<KnownRequest> KnownRequestsOf(const Host& host, const std::string& target);


}  // namespace skelder::sim
