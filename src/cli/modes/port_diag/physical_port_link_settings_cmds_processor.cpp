#include "cli/modes/port_diag/physical_port_link_settings_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/resolved_port.h"
#include "cli/status_texts.h"
#include "objects/base/vyk_enum_param.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortLinkSettingsCmdsProcessor";

using Mode = PhysicalPortLinkSettingsCmdsProcessor;
constexpr auto kRows = kit::GetSetRows<&Mode::CmdGetCommon, &Mode::CmdSetCommon>(
    "get Kolvan Link Settings information", "set Kolvan Link Settings information");
constexpr kit::ModeTable kTable = {kOwner, "LinkSettings", kRows, kit::kGetSetRowsHelpId, kit::kGetSetRowsUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdNotSupported, "Failed, Not supported for adapter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, Adapter not found"},
    {kCmdFeatureNotSupported, "Failed, Feature not supported on this port"},
    {kCmdAdvParamError, "Failed, Link Settings Adv Params Error"},
    {kCmdFsgtManaged, "Failed, Feature not supported when adapter in Fsgt mode"},
    {kCmdReadOnly, "Failed, Read-only parameter for this adapter"},
};
// The failure answer: "LinkSettings" with the message and an empty "LinkSettingsInfo" list.
const kit::GetAnswer kFailure = {"LinkSettings", "LinkSettingsInfo", "LinkSettingsList", kTexts, kOwner};



// One link-settings command's port and list, held for the length of the command.
struct Command : ResolvedPort {
  objects::PlorNicParamList params;
  objects::VykEnumParamList enums;

  objects::DvResult Read() { return Port()->GetLinkSettingsParams(params, enums, 1); }
};

// The checks both bodies make before they read: 0, or the refusal's status.
std::uint32_t Gate(Command& c, const std::vector<std::string>& args, const char* method, bool set) {
  const std::uint32_t r = c.Resolve(args);
  if (r != kCmdSuccess) {
    TraceLevel(1, "%s::%s: Get phy port failed err=%d", kOwner, method, r);
    return r;
  }
  if (c.adapterInfo.nic_type != kNicCurrent || c.Port() == nullptr) {
    TraceLevel(1, "%s::%s: Adapter not supported, nic_type=%d", kOwner, method, c.adapterInfo.nic_type);
    return kCmdNotSupported;
  }
  if (c.portInfo.one_gig_only != 0) {
    TraceLevel(1, set ? "%s::%s: Feature not supported, nic_type=%d" : "%s::%s: Feature not supported for 1G port, nic_type=%d",
               kOwner, method, 6);
    return kCmdFeatureNotSupported;
  }
  if (IsTovoFsgtMode(c.adapterInfo)) {
    TraceLevel(4, set ? "%s::%s: Changing Vantix settings not supported in Fsgt mode"
                      : "%s::%s: Vantix settings not supported in Fsgt mode",
               kOwner, method);
    return kCmdFsgtManaged;
  }
  if (IsSubvendorOemNuxxAdapter(c.adapterInfo)) c.portInfo.vantix_capability = 0;
  return kCmdSuccess;
}

}  // namespace

PhysicalPortLinkSettingsCmdsProcessor::PhysicalPortLinkSettingsCmdsProcessor(void* context, const std::string& name,
                                                                             const std::string& option,
                                                                             const std::string& description,
                                                                             std::uint32_t commandId,
                                                                             std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

void PhysicalPortLinkSettingsCmdsProcessor::DisplayError(Serializer& out, std::uint32_t code, std::uint32_t outputMode,
                                                         bool withRebootField, bool rebootRequired) {
  TraceLevel(1, "%s::%s: Entered", kOwner, "DisplayError");
  // The reboot field stands before the message and is not traced.
  kit::FieldList leading;
  if (withRebootField) leading.push_back(kit::BoolField("Reboot Required", rebootRequired));
  kit::WriteGetFailureLeading(out, outputMode, kFailure, code, leading, false);
  TraceLevel(1, "%s::%s: Exiting", kOwner, "DisplayError");
}

std::uint32_t PhysicalPortLinkSettingsCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                                  std::uint32_t outputMode) {
  TraceLevel(1, "%s::%s: Entered", kOwner, "CmdGetCommon");
  Command c;
  const auto fail = [&](std::uint32_t status) {
    DisplayError(mode, status, outputMode, false, false);
    return status;
  };
  if (const std::uint32_t s = Gate(c, args, "CmdGetCommon", false); s != kCmdSuccess) return fail(s);
  if (const objects::DvResult e = c.Read(); e != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get Link Settings Adv params failed with error=%d", kOwner, "CmdGetCommon", e);
    return fail(kCmdAdvParamError);
  }
  DisplayLinkSettings(mode, c.portInfo, c.params, outputMode, false, false);
  TraceLevel(1, "%s::%s: Exiting", kOwner, "CmdGetCommon");
  return kCmdSuccess;
}

std::uint32_t PhysicalPortLinkSettingsCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                                  std::uint32_t outputMode) {
  TraceLevel(1, "%s::%s: Entered", kOwner, "CmdSetCommon");
  Command c;
  const auto fail = [&](std::uint32_t status) {
    DisplayError(mode, status, outputMode, true, false);
    return status;
  };
  if (const std::uint32_t s = Gate(c, args, "CmdSetCommon", true); s != kCmdSuccess) return fail(s);
  if (const objects::DvResult e = c.Read(); e != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get Link Settings Adv params failed with error=%d", kOwner, "CmdSetCommon", e);
    return fail(kCmdAdvParamError);
  }
  if (const std::uint32_t s = UpdateLinkSettingParams(args, c.adapterInfo, c.portInfo, c.params); s != kCmdSuccess) {
    return fail(s);
  }
  VykmapiDeviceChange change;
  if (const objects::DvResult e = c.Port()->SetLinkSettingsAdvancedParams(c.params, 1, 1); e != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Set Link Settings Adv params failed with error=%d", kOwner, "CmdSetCommon", e);
    return fail(kCmdAdvParamError);
  }
  if (const objects::DvResult e = c.Read(); e != objects::kDvOk) {
    TraceLevel(1, "%s::%s: After update, Get Link Settings Adv params failed with error=%d", kOwner, "CmdSetCommon", e);
    return fail(kCmdAdvParamError);
  }
  DisplayLinkSettings(mode, c.portInfo, c.params, outputMode, true, true);
  TraceLevel(1, "%s::%s: Exiting", kOwner, "CmdSetCommon");
  return kCmdSuccess;
}

}  // namespace skelder::cli
