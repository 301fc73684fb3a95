#pragma once
// Interim: the NIC partitioning (nparCfg) sub-mode stands in the adapter mode's tree without
// commands until its commands are built; it finds no command and lists nothing.

#include <cstdint>
#include <string>

#include "cli/modes/adapter/adapter_mode_cmds_processor.h"
#include "cli/modes/kit/command_mode.h"

namespace skelder::cli {

class AdapterNParCfgCmdsProcessor : public kit::CommandMode {
 public:
  AdapterNParCfgCmdsProcessor(void* context, const std::string& name, const std::string& option,
                              const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags)
      : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

 private:
  static constexpr kit::ModeTable kTable = {"AdapterNParCfgCmdsProcessor", "Adapter NPAR", {}, 0};
};

}  // namespace skelder::cli
