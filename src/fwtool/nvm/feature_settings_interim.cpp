// Stand-ins until the earlier families' feature settings are built: every setting answers 1
// (not supported) and no image counts as present, each with a trace.

#include "fwtool/nvm/feature_settings.h"
#include "runtime/trace.h"

namespace skelder::fwtool::nvm {
namespace {

int NotBuilt(const char* name, int answer) {
  TraceLevel(kTraceDebug, "%s(): not built yet, answers %d", name, answer);
  return answer;
}

}  // namespace

int nvm_set_wol(std::int32_t, ToolContext) { return NotBuilt("nvm_set_wol", 1); }
int nvm_set_feature(nvm_feature_setting*, ToolContext) { return NotBuilt("nvm_set_feature", 1); }
int nvm_show_feature(nvm_feature_setting*, ToolContext) { return NotBuilt("nvm_show_feature", 1); }
int nvm_is_tvw_present(ToolContext) { return NotBuilt("nvm_is_tvw_present", 0); }
int nvm_is_ipmi_present(ToolContext) { return NotBuilt("nvm_is_ipmi_present", 0); }
int nvm_is_ncsi_present(ToolContext) { return NotBuilt("nvm_is_ncsi_present", 0); }
int nvm_is_zot_present(ToolContext) { return NotBuilt("nvm_is_zot_present", 0); }

}  // namespace skelder::fwtool::nvm
