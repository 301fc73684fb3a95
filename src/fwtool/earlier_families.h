#pragma once
// The tool commands of the earlier families that their own routines carry out: the firmware
// bundle, the VPD fields V0 and YB, and the images of the second gigabit family.

#include <cstdint>
#include <string>

#include "fwtool/tool_interp.h"

namespace skelder::fwtool {

// "upgrade ... -yzb FILE": the bundle's components for the selected adapter.
std::uint32_t UpgradeBundle(ToolCall& call, const std::string& path, bool no_reset, bool force);

// "cfg -vpdv0 TEXT" and "cfg -vpdyb TEXT" on the second gigabit (nic type 4) and 10G (5)
// families; `field` is "V0" or "YB".
std::uint32_t SetEarlierFamilyVpdField(ToolCall& call, const char* field, const std::string& text, bool no_reset);

// "upgrade ... -SWITCH FILE" on the second gigabit family.
std::uint32_t UpgradeGigabitImage(ToolCall& call, const std::string& option, const std::string& path, bool no_reset,
                                  bool force);

}  // namespace skelder::fwtool
