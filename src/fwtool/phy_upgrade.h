#pragma once
// External PHY firmware: "phy -upg FILE" and the upgrade switch -phy_aq, on the 10G and current
// families, through the management library's PHY firmware entry.

#include <cstdint>
#include <string>

#include "fwtool/tool_interp.h"

namespace skelder::fwtool {

// A tool status: 0; 3 another family; 160 the PHY did not take the image; or the file's.
std::uint32_t UpgradePhyFile(ToolCall& call, const std::string& path);

}  // namespace skelder::fwtool
