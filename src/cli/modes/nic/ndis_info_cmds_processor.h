#pragma once
// The `info` mode of `nic`: one NIC function's addresses, MTU, driver and link, by vmnic name.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/function/dv_function.h"
#include "objects/nic/dv_ndis_device.h"

namespace skelder::cli {

class NdisInfoCmdsProcessor : public kit::CommandMode {
 public:
  NdisInfoCmdsProcessor(void* context, const std::string& name, const std::string& option,
                        const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0; 5, 14, 21 from the resolver; 24 the NIC record cannot be read.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
};

// The fields of the "NICInfoList" structure.
kit::FieldList NdisInfoFields(const objects::DvFunctionInfo& function, const objects::DvNdisInfo& nic);

}  // namespace skelder::cli
