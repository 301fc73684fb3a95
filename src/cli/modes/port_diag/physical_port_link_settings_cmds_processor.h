#pragma once
// The port `linkSettings` mode: shows and changes a current-family port's advanced link
// settings (RoCE priority, DCBX mode, the Vantix mode with the NVM speed, FEC override and forced
// FEC), which the adapter keeps as NVM configuration options. A set changes one parameter of the
// list read from the adapter, writes the list back, reads it again and shows it.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
#include "objects/base/plor_nic_param.h"

namespace skelder::cli {

class PhysicalPortLinkSettingsCmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortLinkSettingsCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                        const std::string& description, std::uint32_t commandId,
                                        std::uint32_t accessFlags);

  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // Applies the one change the words ask for (identifier, name, value) to the list in memory:
  // 0; 6 a refusal of the words; 47 the Vantix mode on the board where it is read-only.
  static std::uint32_t UpdateLinkSettingParams(const std::vector<std::string>& words,
                                               const objects::DvPhyAdapterInfo& adapterInfo,
                                               const objects::DvPhyPortInfo& portInfo,
                                               objects::PlorNicParamList& params);
  static void DisplayLinkSettings(Serializer& out, const objects::DvPhyPortInfo& portInfo,
                                  const objects::PlorNicParamList& params, std::uint32_t outputMode,
                                  bool withRebootField, bool rebootRequired);
  static void DisplayError(Serializer& out, std::uint32_t code, std::uint32_t outputMode, bool withRebootField,
                           bool rebootRequired);
};

}  // namespace skelder::cli
