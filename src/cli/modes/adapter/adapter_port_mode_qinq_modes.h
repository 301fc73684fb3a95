#pragma once
// Interim: the port mode (portmode) and VLAN QinQ (qinq) sub-modes stand in the adapter mode's tree
// without commands until their commands are built; each finds no command and lists nothing.

#include <cstdint>
#include <string>

#include "cli/modes/kit/command_mode.h"

namespace skelder::cli {

class AdapterPortModeCmdsProcessor : public kit::CommandMode {
 public:
  AdapterPortModeCmdsProcessor(void* context, const std::string& name, const std::string& option,
                               const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags)
      : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

 private:
  static constexpr kit::ModeTable kTable = {"AdapterPortModeCmdsProcessor", "Adapter port mode", {}, 0};
};

class AdapterQinQCmdsProcessor : public kit::CommandMode {
 public:
  AdapterQinQCmdsProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags)
      : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

 private:
  static constexpr kit::ModeTable kTable = {"AdapterQinQCmdsProcessor", "Adapter QinQ", {}, 0};
};

}  // namespace skelder::cli
