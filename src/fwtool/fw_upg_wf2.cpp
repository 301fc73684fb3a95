#include "fwtool/fw_upg_wf2.h"

namespace skelder::fwtool {

std::uint32_t FwUpgWf2::Command(ToolHandler handler, ToolCall& call) {
  CurrentToolContext current(&call.context);
  return handler(call);
}

int FwUpgWf2::SetWol(std::int32_t enable, ToolContext context) {
  CurrentToolContext current(&context);
  return nvm::nvm_set_wol(enable, context);
}

int FwUpgWf2::SetFeature(nvm::nvm_feature_setting* setting, ToolContext context) {
  CurrentToolContext current(&context);
  return nvm::nvm_set_feature(setting, context);
}

int FwUpgWf2::ShowFeature(nvm::nvm_feature_setting* setting, ToolContext context) {
  CurrentToolContext current(&context);
  return nvm::nvm_show_feature(setting, context);
}

int FwUpgWf2::IsTvwPresent(ToolContext context) {
  CurrentToolContext current(&context);
  return nvm::nvm_is_tvw_present(context);
}

int FwUpgWf2::IsIpmiPresent(ToolContext context) {
  CurrentToolContext current(&context);
  return nvm::nvm_is_ipmi_present(context);
}

int FwUpgWf2::IsNcsiPresent(ToolContext context) {
  CurrentToolContext current(&context);
  return nvm::nvm_is_ncsi_present(context);
}

int FwUpgWf2::IsZotPresent(ToolContext context) {
  CurrentToolContext current(&context);
  return nvm::nvm_is_zot_present(context);
}

}  // namespace skelder::fwtool
