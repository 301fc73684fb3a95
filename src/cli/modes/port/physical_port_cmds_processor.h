#pragma once
// The `port` command mode: lists the physical ports under identifiers "Port_%u_%u_%u_%u"
// (PCI domain, bus, device and a NIC function number of the port) and leads to the ten port
// sub-modes. The resolvers that turn such an identifier back into the port for every port-level
// command (port_resolver.h) are the mode's static members too.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/port_resolver.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {

class PhysicalPortCmdsProcessor : public kit::CommandMode, public PortResolver {
 public:
  PhysicalPortCmdsProcessor(void* context, const std::string& name, const std::string& option,
                            const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // list and listcli: 0, 5 (a help word, nothing written) or 14 (no host, nothing written).
  static std::uint32_t CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
};

// The identifier `list` prints for a port whose first NIC function has `firstFunction`: that
// number modulo the adapter's port count when a NIC function of the port carries the remainder
// (so the identifier resolves back to the port), else the number itself (also without a port
// count).
std::string PortIdentifierText(const objects::DvPhyPortInfo& port, std::uint32_t maxPhyPorts,
                               const std::vector<std::uint32_t>& nicFunctions);

}  // namespace skelder::cli
