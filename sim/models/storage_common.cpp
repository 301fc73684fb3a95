#include "sim/models/storage_common.h"

#include "sim/bytes.h"

namespace skelder::sim::storage {

std::vector<Function*> Ports(const Host& host, Family family, Protocol protocol, bool on_node) {
  std::vector<Function*> ports;
  for (Function* fn : host.functions) {
    if (fn->adapter->family != family) continue;
    bool carries = protocol == Protocol::kIscsi ? fn->iscsi.enabled && fn->iscsi.on_node == on_node
                                                : fn->fcoe.enabled && fn->fcoe.on_node == on_node;
    if (carries) ports.push_back(fn);
  }
  return ports;
}

int HbaCount(MgmtCall& call, Family family, Protocol protocol) {
  std::uint8_t* block = call.Param(0);
  PutU32(block, 0, static_cast<std::uint32_t>(Ports(call.ctx.host, family, protocol).size()));
  PutU32(block, 4, 0);
  return VMK_OK;
}

int HostNumber(MgmtCall& call, Family family, Protocol protocol) {
  std::uint8_t* block = call.Param(0);
  std::vector<Function*> ports = Ports(call.ctx.host, family, protocol);
  std::uint64_t index = GetU64(block, 0);
  if (index >= ports.size()) {
    PutU32(block, 12, 1);
    return VMK_OK;
  }
  const Function& fn = *ports[index];
  PutU32(block, 8, protocol == Protocol::kIscsi ? fn.iscsi.host_no : fn.fcoe.host_no);
  PutU32(block, 12, 0);
  return VMK_OK;
}

}  // namespace skelder::sim::storage
