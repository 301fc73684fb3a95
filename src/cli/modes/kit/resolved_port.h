#pragma once
// The port a port-level command names, with its adapter and both records, held for the length of
// the command (the holders release them on every path).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/port_resolver.h"

namespace skelder::cli {

struct ResolvedPort {
  std::uint8_t portCount = 0;
  std::uint8_t portNumber = 0;
  objects::DvObjPtr adapter;
  objects::DvObjPtr port;
  objects::DvPhyAdapterInfo adapterInfo;
  objects::DvPhyPortInfo portInfo;

  // One of the port resolvers (all kinds, the earlier families, the current family).
  using Resolver = std::uint32_t (*)(const std::vector<std::string>&, std::uint8_t&, std::uint8_t&, objects::DvObjPtr&,
                                     objects::DvPhyAdapterInfo&, objects::DvObjPtr&, objects::DvPhyPortInfo&);

  // The resolver's status for the first word (0 found).
  std::uint32_t Resolve(const std::vector<std::string>& args,
                        Resolver resolver = &PortResolver::GetPhyPortFromPortString) {
    return resolver(args, portCount, portNumber, adapter, adapterInfo, port, portInfo);
  }
  objects::DvPhysicalPort* Port() { return port.As<objects::DvPhysicalPort>(); }
};

}  // namespace skelder::cli
