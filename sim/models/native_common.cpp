#include "sim/models/native_common.h"

#include <cstdio>
#include <string>

#include "sim/bytes.h"
#include "sim/models/ethtool_common.h"
#include "sim/pci_config.h"

namespace skelder::sim::native {

int DispatchCommand(MgmtCall& call, std::span<const CommandRow> commands) {
  std::uint8_t* block = call.Param(0);
  std::uint32_t command = GetU32(block, kCmdCommand);
  for (const CommandRow& row : commands) {
    if (row.command != command) continue;
    std::string request = "command." + std::to_string(command);
    if (const Fault* f = call.ctx.faults.Hit({call.fn->interface, call.fn->adapter->name, call.model.signature},
                                             request)) {
      if (f->effect == Fault::Effect::kDriverStatus) {
        PutU32(block, kCmdStatus, static_cast<std::uint32_t>(f->value));
        return VMK_OK;
      }
      return f->effect == Fault::Effect::kRc ? f->value : VMK_FAILURE;
    }
    int status = row.handler(call, block);
    if (status < 0) return VMK_FAILURE;
    PutU32(block, kCmdStatus, static_cast<std::uint32_t>(status));
    return VMK_OK;
  }
  PutU32(block, kCmdStatus, 1);
  return VMK_OK;
}

int PciConfigRead(MgmtCall& call, std::uint8_t* block) {
  auto offset = static_cast<std::uint32_t>(GetU64(block, kCmdOffset));
  PutU32(block, kCmdData, ConfigDword(*call.fn, offset));
  PutU32(block, kCmdLength, 4);
  return 0;
}

int RegisterRead(MgmtCall& call, std::uint8_t* block) {
  std::uint32_t value = 0;
  if (!node::ReadRegister(call.ctx, *call.fn, static_cast<std::uint32_t>(GetU64(block, kCmdOffset)), &value)) return 1;
  PutU32(block, kCmdData, value);
  PutU32(block, kCmdLength, 4);
  return 0;
}

int LinkSpeed(MgmtCall& call, std::uint8_t* block) {
  const Link& link = call.fn->port->link;
  PutU32(block, kCmdData, link.up ? link.speed_mbps : 0);
  return 0;
}

void PutPciAddress(std::uint8_t* field, const Function& fn) {
  char text[32];
  std::snprintf(text, sizeof text, "%u:%u:%u:%u", fn.adapter->domain, fn.adapter->bus, fn.PciDevice(),
                fn.PciFunction());
  PutText(field, 0, 32, text);
}

}  // namespace skelder::sim::native
