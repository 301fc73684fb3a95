#pragma once
// The `portmode` sub-mode of `adapter`: the port configuration of a port-mode board of the current
// family (how its lanes form ports: "2x40", "4x10", ...), shown with its allowed values and
// changed for the next reboot.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/base/plor_nic_param.h"

namespace skelder::cli {

class AdapterPortModeCmdsProcessor : public kit::CommandMode {
 public:
  AdapterPortModeCmdsProcessor(void* context, const std::string& name, const std::string& option,
                               const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0; the resolver's 5, 6, 14, 21; 8 not the current family; 35 not a port-mode
  // board; 39 the parameter unreadable.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // set and setcli (identifier, "PortMode", value): 0 with the value read back; the statuses of
  // get, 6 a request refused, 39 the write or the read-back failed.
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // The requested value (the third word, an allowed name with its blanks as "_") into the
  // "PortMode" descriptor (the second word, exactly): 0, or 6 with the list unchanged.
  static std::uint32_t UpdatePortModeParams(const std::vector<std::string>& args, objects::PlorNicParamList& params);
  // The four fields of a "PortModeList" structure.
  static kit::FieldList PortModeFields(const objects::PlorNicParam& param);
  static void DisplayPortMode(Serializer& out, const objects::PlorNicParamList& params, std::uint32_t outputMode,
                              bool withReboot, bool rebootRequired);
  // Answers the status.
  static std::uint32_t DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, bool withReboot,
                                    bool rebootRequired);
};

}  // namespace skelder::cli
