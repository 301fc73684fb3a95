#pragma once
// The `stats` mode of `nic`: one NIC function's traffic, error, FEC, link and RDMA counters.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/nic/dv_ndis_device.h"

namespace skelder::cli {

class NdisStatsCmdsProcessor : public kit::CommandMode {
 public:
  NdisStatsCmdsProcessor(void* context, const std::string& name, const std::string& option,
                         const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0; 5, 14, 21 from the resolver; 25 either statistics query failed.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
};

// The fields of the "NICStatsList" structure: counters with all bits set as 0; the link words
// decoded on adapters of kind 6, "NA" on the others.
kit::FieldList NdisStatsFields(std::uint32_t nicType, const objects::DvNdisStats& stats,
                               const objects::DvNdisPlorStats& plor);

}  // namespace skelder::cli
