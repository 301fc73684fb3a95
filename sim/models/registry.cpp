// The simulated drivers of the host. A new driver model is one file and one line here.

#include <cstring>

#include "sim/models/mgmt_model.h"
#include "sim/models/node_model.h"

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

}  // namespace skelder::sim
