#pragma once
// The FwUpgWf2 facade: how the tool's command handlers reach the NVRAM tool library. Every
// method takes the tool context by value and points g_current_tool_context at that copy while
// the library routine runs, so routines that are not handed the context find it.

#include <cstdint>

#include "fwtool/nvm/feature_settings.h"
#include "fwtool/tool_context.h"
#include "fwtool/tool_interp.h"

namespace skelder::fwtool {

class FwUpgWf2 {
 public:
  // A command handler of the table, with the call's own context as the current one.
  static std::uint32_t Command(ToolHandler handler, ToolCall& call);

  // The earlier families' feature settings (slots 27 to 29) and image-present tests (43 to 46).
  static int SetWol(std::int32_t enable, ToolContext context);                   // 27
  static int SetFeature(nvm::nvm_feature_setting* setting, ToolContext context);  // 28
  static int ShowFeature(nvm::nvm_feature_setting* setting, ToolContext context); // 29
  static int IsTvwPresent(ToolContext context);                                   // 43
  static int IsIpmiPresent(ToolContext context);                                  // 44
  static int IsNcsiPresent(ToolContext context);                                  // 45
  static int IsZotPresent(ToolContext context);                                   // 46
};

}  // namespace skelder::fwtool
