#pragma once
// The `adapter` command mode: lists the managed adapters by their identifiers, programs a
// firmware bundle into one, and leads to the adapter sub-modes (info, nparCfg, mode, defCfg,
// sriov, vpd, portmode, qinq). Every command that acts on one adapter finds it with the
// identifier resolver (adapter_resolver.h); the resolver and the Tovo boards' partitioning gates
// (adapter_tovo_gates.h) are the mode's static members too.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/partition/adapter_tovo_gates.h"

namespace skelder::cli {

class AdapterCmdsProcessor : public kit::CommandMode, public AdapterResolver, public TovoNParGates {
 public:
  AdapterCmdsProcessor(void* context, const std::string& name, const std::string& option,
                       const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // list and listcli: 0, 5 (a help word, nothing written) or 14 (no host, nothing written).
  static std::uint32_t CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // update and updatecli: 0 programmed; 4, 5, 6, 11, 14, 19, 21, 22 with their texts.
  static std::uint32_t CmdUpdateCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                       std::uint32_t outputMode);
};

// The "Message" of the "FlashUpdate" answer for a command status and, for 11, the tool's status.
const char* FlashUpdateMessage(std::uint32_t status, std::uint32_t toolStatus);

}  // namespace skelder::cli
