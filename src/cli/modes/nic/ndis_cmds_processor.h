#pragma once
// The `nic` command mode: lists the NIC functions of the managed adapters by their vmnic names
// and leads to the info, stats and advParams modes, which find a function with the vmnic-name
// resolver (nic_resolver.h).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"
#include "objects/function/dv_function.h"
#include "objects/nic/dv_ndis_device.h"

namespace skelder::cli {

class NdisCmdsProcessor : public kit::CommandMode {
 public:
  NdisCmdsProcessor(void* context, const std::string& name, const std::string& option, const std::string& description,
                    std::uint32_t commandId, std::uint32_t accessFlags);

  // list and listcli: 0, 5 (a help word, nothing written) or 14 (no host, nothing written).
  static std::uint32_t CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
};

// One row of the list: Name, PCI Device, Driver, Link Status, Speed, Duplex, MAC Address, MTU
// and Description.
kit::FieldList NdisNicListRow(const objects::DvPhyPortInfo& port, const objects::DvFunctionInfo& function,
                              const objects::DvNdisInfo& nic);

}  // namespace skelder::cli
