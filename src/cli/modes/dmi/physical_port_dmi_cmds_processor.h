#pragma once
// The port `dmi` mode: reads the memory of a current-family port's transceiver module and shows
// it decoded (get, getcli) or as two hex dumps (getraw, getrawcli), with the module's four
// status flags.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"

namespace skelder::cli {

class PhysicalPortDMICmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortDMICmdsProcessor(void* context, const std::string& name, const std::string& option,
                               const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // 0 after the answer; the resolver's status, 35 for another adapter kind, 13 when the module
  // cannot be read, or the answer's own refusal (8 no data, 42 no report block).
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  static std::uint32_t CmdGetRawCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                       std::uint32_t outputMode);
};

}  // namespace skelder::cli
