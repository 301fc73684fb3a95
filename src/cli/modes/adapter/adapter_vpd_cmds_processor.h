#pragma once
// The `vpd` sub-mode of `adapter`: one adapter's VPD keywords and values, in byte order of the
// keywords, by adapter identifier.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "objects/adapter/dv_physical_adapter.h"

namespace skelder::cli {

class AdapterVPDCmdsProcessor : public kit::CommandMode {
 public:
  AdapterVPDCmdsProcessor(void* context, const std::string& name, const std::string& option,
                          const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0; 5, 6, 14, 21 from the resolver; 35 no VPD (the adapter answers 88); 41
  // the VPD cannot be read.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

 private:
  // Emptied before each read, so an answer lists only its own adapter.
  objects::DvVPDMap mVpd;
};

// One "TagList" item per keyword, in the table's order.
std::vector<kit::FieldList> VpdItems(const objects::DvVPDMap& vpd);

}  // namespace skelder::cli
