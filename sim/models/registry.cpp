// The simulated drivers of the host. A new driver model is one file and one line here.

#include <linux/sockios.h>

#include <cstring>

#include "sim/models/mgmt_model.h"
#include "sim/models/node_model.h"
#include "sim/models/storage_node.h"

namespace skelder::sim {

const NodeRequest* RequestTable::Find(std::uint32_t code) const {
  for (const NodeRequest& r : own) {
    if (r.code == code) return &r;
  }
  for (const NodeRequest& r : shared) {
    if (r.code == code) return &r;
  }
  return nullptr;
}

const NicNodeModel* NodeModelFor(const Function& fn) {
  if (fn.native) return nullptr;
  switch (fn.adapter->family) {
    case Family::kGigabit: return &Pwf2Model();
    case Family::kTenGig: return &Pwf2xModel();
    case Family::kOther: return &RuvdModel();
    case Family::kCurrent: return nullptr;
  }
  return nullptr;
}

std::span<const MgmtDriverModel* const> MgmtModels() {
  static const MgmtDriverModel* const models[] = {&ReviduvModel(), &DorvModel(),        &ZoriModel(),
                                                  &DorviModel(),   &ZornativefcModel(), &VykFcoeModel()};
  return models;
}

const MgmtDriverModel* FindMgmtModel(const char* signature_name) {
  for (const MgmtDriverModel* m : MgmtModels()) {
    if (std::strcmp(m->signature, signature_name) == 0) return m;
  }
  return nullptr;
}

std::span<const SocketRequestName> SocketRequests() {
  static constexpr SocketRequestName kRows[] = {
      {SIOCGIFADDR, "socket.SIOCGIFADDR"},
      {SIOCGIFNETMASK, "socket.SIOCGIFNETMASK"},
      {SIOCGIFFLAGS, "socket.SIOCGIFFLAGS"},
      {SIOCSIFFLAGS, "socket.SIOCSIFFLAGS"},
  };
  return kRows;
}

namespace {

void AddNames(std::vector<KnownRequest>* out, const char* prefix, const RequestTable& table) {
  for (std::span<const NodeRequest> rows : {table.own, table.shared}) {
    for (const NodeRequest& r : rows) out->push_back({prefix + std::string(r.name), r.aim != nullptr ? r.aim->kinds : 0u});
  }
}

// What the connection of a management driver answers for one of its instances (or, with
// `driver` true, for the driver itself).
void AddNames(std::vector<KnownRequest>* out, const MgmtDriverModel& m, bool driver) {
  if (driver) {
    out->push_back({"init", kAimNone});
    out->push_back({"instances", kAimNone});
  }
  for (const CallbackRow& c : m.callbacks) out->push_back({"callback." + std::to_string(c.id), kAimNone});
  for (const CommandRow& c : m.commands) {
    out->push_back({"command." + std::to_string(c.command), c.aim != nullptr ? c.aim->kinds : 0u});
  }
  for (const FaultName& f : m.fault_names) out->push_back({f.name, f.aims});
}

void AddFunctionNames(std::vector<KnownRequest>* out, const Function& fn) {
  if (const NicNodeModel* node = NodeModelFor(fn)) {
    out->push_back({"open", kAimNone});
    AddNames(out, "ethtool.", node->ethtool);
    AddNames(out, "private.", node->private_commands);
    AddNames(out, "mii.", node->mii);
  }
  if (!fn.interface.empty()) {
    for (const SocketRequestName& r : SocketRequests()) out->push_back({r.name, kAimNone});
  }
  for (const MgmtDriverModel* m : MgmtModels()) {
    if (m->is_instance != nullptr && m->is_instance(fn)) AddNames(out, *m, false);
  }
}

}  // namespace

bool ModelLoaded(const Host& host, const MgmtDriverModel& m) {
  if (m.is_loaded != nullptr) return m.is_loaded(host);
  for (const Function* fn : host.functions) {
    if (m.is_instance != nullptr && m.is_instance(*fn)) return true;
  }
  return false;
}

std::vector<KnownRequest> KnownRequestsOf(const Host& host, const std::string& target) {
  std::vector<KnownRequest> out;
  if (const Function* fn = host.FindInterface(target)) {
    AddFunctionNames(&out, *fn);
  } else if (const Adapter* a = host.FindAdapter(target)) {
    for (const Port& p : a->ports) {
      for (const Function& f : p.functions) AddFunctionNames(&out, f);
    }
  } else if (const MgmtDriverModel* m = FindMgmtModel(target.c_str())) {
    if (ModelLoaded(host, *m)) AddNames(&out, *m, true);
  } else if (const StorageNodeModel* node = FindStorageNodeModel(target);
             node != nullptr && storage::DriverLoaded(host, node->node, node->family, node->protocol, true)) {
    out.push_back({"open", kAimNone});
    out.push_back({"close", kAimNone});
    for (std::span<const StorageNodeRequest> rows : {node->own, node->shared}) {
      for (const StorageNodeRequest& r : rows) out.push_back({"storage." + std::to_string(r.n), kAimNone});
    }
  }
  return out;
}

}  // namespace skelder::sim
