#pragma once
// The `advParams` mode of `nic`: lists one NIC function's advanced driver parameters and changes
// one of them.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/base/plor_nic_param.h"

namespace skelder::cli {

class NdisAdvParamsCmdsProcessor : public kit::CommandMode {
 public:
  NdisAdvParamsCmdsProcessor(void* context, const std::string& name, const std::string& option,
                             const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli (vmnic name): 0; 5, 14, 21; 35 a kind-6 port limited to 1 Gbit/s; 39 the
  // parameters cannot be read.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // set and setcli (vmnic name, parameter, value): also 4 and 6 (the request), 8 kind 6, 39 the
  // write failed; a write that needs a reboot is 0 with "Reboot Required" true.
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
};

// Applies the request (vmnic name, parameter name, value) to the list and resets every value
// outside its descriptor to the default: 0; 4 words missing, a string longer than its limit or
// an integer that is not a 32-bit decimal number; 6 no such parameter (case counts), an
// enumeration name not found, an integer off range or off step, an unknown type.
std::uint32_t UpdateNicParams(const std::vector<std::string>& words, objects::PlorNicParamList& params);

// One "AdvParamsList" structure per parameter.
std::vector<kit::FieldList> NdisAdvParamsItems(const objects::PlorNicParamList& params);

}  // namespace skelder::cli
