// The `portmode` mode: the port configuration of a port-mode board of the current family ("2x40",
// "4x10", ...), the adapter's NVM option "PortMode", shown with its allowed values and changed
// for the next reboot.

#include "cli/cmd_line_parser.h"
#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/port_mode/adapter_port_mode_cmds_processor.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "AdapterPortModeCmdsProcessor";

using Mode = AdapterPortModeCmdsProcessor;
constexpr auto kRows = kit::GetSetRows<&Mode::CmdGetCommon, &Mode::CmdSetCommon>("get Kolvan Port Mode information",
                                                                               "set Kolvan Port Mode information");
constexpr kit::ModeTable kTable = {kOwner, "PortMode", kRows, kit::kGetSetRowsHelpId, kit::kGetSetRowsUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdNotSupported, "Failed, Not supported for adapter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, Adapter not found"},
    {kCmdFeatureNotSupported, "Failed, Feature not supported on this port"},
    {kCmdAdvParamError, "Failed, Port Mode Adv Params Error"},
};
const kit::GetAnswer kAnswer = {"AdapterConfiguration", "Port Mode Data", "PortModeList", kTexts,
                                "AdapterPortModeCmdsProcessor::DisplayPortMode"};
const kit::GetAnswer kErrorAnswer = {"AdapterConfiguration", "Port Mode Data", "PortModeList", kTexts,
                                     "AdapterPortModeCmdsProcessor::DisplayError"};

constexpr const char* kPortModeParam = "PortMode";
constexpr std::uint32_t kEnumeration = 1;

// An allowed value's name as the user sees and types it: every blank an underscore.
std::string Shown(std::string name) {
  ReplaceChar(name, ' ', '_');
  return name;
}

kit::FieldList RebootField(bool withReboot, bool rebootRequired) {
  if (!withReboot) return {};
  return {kit::BoolField("Reboot Required", rebootRequired)};
}

// What the command needs of the adapter: its port-mode parameter as read now. 0; else the
// failure, shown.
std::uint32_t ReadPortMode(Serializer& out, const std::vector<std::string>& args, std::uint32_t outputMode,
                           bool withReboot, AdapterPort& found, objects::PlorNicParamList& params) {
  const char* routine = withReboot ? "CmdSetCommon" : "CmdGetCommon";
  auto fail = [&](std::uint32_t status) {
    return AdapterPortModeCmdsProcessor::DisplayError(out, status, outputMode, withReboot, false);
  };
  if (const std::uint32_t status = AdapterResolver::GetPhyPortFromAdapterString(args, found);
      status != kCmdSuccess) {
    TraceLevel(kTraceDebug, "%s::%s: Get phy port failed err=%u", kOwner, routine, status);
    return fail(status);
  }
  const objects::DvPhyAdapterInfo& info = found.step.adapterInfo;
  if (info.nic_type != kNicCurrent) {
    TraceLevel(kTraceDebug, "%s::%s: Adapter not supported, nic_type=%u", kOwner, routine, info.nic_type);
    return fail(kCmdNotSupported);
  }
  if (!IsPortModeSupported(info)) {
    TraceLevel(kTraceDebug, "%s::%s: Feature not supported, nic_type=%u", kOwner, routine, info.nic_type);
    return fail(kCmdFeatureNotSupported);
  }
  objects::VykEnumParamList enums;
  params.clear();
  if (const objects::DvResult got = found.step.adapter->GetPortModeParams(params, enums, 1); got != objects::kDvOk) {
    TraceLevel(kTraceDebug, "%s::%s: Get Port Mode Adv params failed with error=%u", kOwner, routine, got);
    return fail(kCmdAdvParamError);
  }
  return kCmdSuccess;
}

}  // namespace

AdapterPortModeCmdsProcessor::AdapterPortModeCmdsProcessor(void* context, const std::string& name,
                                                           const std::string& option, const std::string& description,
                                                           std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

kit::FieldList AdapterPortModeCmdsProcessor::PortModeFields(const objects::PlorNicParam& param) {
  std::string supported;
  for (std::size_t i = 0; i < param.EnumNames.size(); ++i) {
    if (i != 0) supported += ",";
    supported += Shown(param.EnumNames[i]);
  }
  std::string current;
  for (std::size_t i = 0; i < param.EnumValues.size() && i < param.EnumNames.size(); ++i) {
    if (param.EnumValues[i] != param.EnumCurrentValue) continue;
    current = Shown(param.EnumNames[i]);
    break;
  }
  return {kit::StringField("Name", param.ParamName), kit::StringField("Description", param.ParamDesc),
          kit::StringField("Supported Values", supported), kit::StringField("Current Value", current)};
}

void AdapterPortModeCmdsProcessor::DisplayPortMode(Serializer& out, const objects::PlorNicParamList& params,
                                                   std::uint32_t outputMode, bool withReboot, bool rebootRequired) {
  TraceLevel(kTraceInformation, "%s::DisplayPortMode: Entered", kOwner);
  std::vector<kit::FieldList> items;
  for (const objects::PlorNicParam& param : params) items.push_back(PortModeFields(param));
  kit::WriteGetSuccess(out, outputMode, kAnswer, items, RebootField(withReboot, rebootRequired));
  TraceLevel(kTraceInformation, "%s::DisplayPortMode: Exiting", kOwner);
}

std::uint32_t AdapterPortModeCmdsProcessor::DisplayError(Serializer& out, std::uint32_t status,
                                                         std::uint32_t outputMode, bool withReboot,
                                                         bool rebootRequired) {
  TraceLevel(kTraceInformation, "%s::DisplayError: Entered", kOwner);
  kit::WriteGetFailureLeading(out, outputMode, kErrorAnswer, status, RebootField(withReboot, rebootRequired));
  TraceLevel(kTraceInformation, "%s::DisplayError: Exiting", kOwner);
  return status;
}

std::uint32_t AdapterPortModeCmdsProcessor::UpdatePortModeParams(const std::vector<std::string>& args,
                                                                 objects::PlorNicParamList& params) {
  static constexpr const char* kName = "UpdatePortModeParams";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kName);
  if (args.size() < 3) {
    TraceLevel(kTraceDebug, "%s::%s: Invalid number of arguments", kOwner, kName);
    return kCmdInvalidParam;
  }
  const std::string& name = args[1];
  const std::string& value = args[2];
  objects::PlorNicParam* param = nullptr;
  for (objects::PlorNicParam& p : params) {
    if (p.ParamName != name) continue;
    param = &p;
    break;
  }
  if (param == nullptr) {
    TraceLevel(kTraceInformation, "%s::%s: param name %s NOT found", kOwner, kName, name.c_str());
    return kCmdInvalidParam;
  }
  TraceLevel(kTraceInformation, "%s::%s: found valid param name %s", kOwner, kName, name.c_str());
  if (param->Type != kEnumeration) {
    TraceLevel(kTraceInformation, "%s::%s: Unknown param type %u", kOwner, kName, param->Type);
    return kCmdInvalidParam;
  }
  if (name != kPortModeParam) {
    TraceLevel(kTraceInformation, "%s::%s: param name %s value %s not allowed", kOwner, kName, name.c_str(),
               value.c_str());
    return kCmdInvalidParam;
  }
  for (std::size_t i = 0; i < param->EnumNames.size() && i < param->EnumValues.size(); ++i) {
    if (Shown(param->EnumNames[i]) != value) continue;
    TraceLevel(kTraceInformation, "%s::%s: found valid param name %s with value %s", kOwner, kName, name.c_str(),
               value.c_str());
    param->EnumCurrentValue = param->EnumValues[i];
    TraceLevel(kTraceInformation, "%s::%s: Param=%s, EnumValue=%u", kOwner, kName, name.c_str(),
               param->EnumCurrentValue);
    return kCmdSuccess;
  }
  TraceLevel(kTraceInformation, "%s::%s: param name %s value %s not found", kOwner, kName, name.c_str(),
             value.c_str());
  return kCmdInvalidParam;
}

std::uint32_t AdapterPortModeCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                         std::uint32_t outputMode) {
  TraceLevel(kTraceInformation, "%s::CmdGetCommon: Entered", kOwner);
  AdapterPort found;
  objects::PlorNicParamList params;
  if (const std::uint32_t status = ReadPortMode(mode, args, outputMode, false, found, params); status != kCmdSuccess) {
    return status;
  }
  DisplayPortMode(mode, params, outputMode, false, false);
  TraceLevel(kTraceInformation, "%s::CmdGetCommon: Exiting", kOwner);
  return kCmdSuccess;
}

std::uint32_t AdapterPortModeCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                         std::uint32_t outputMode) {
  static constexpr const char* kName = "CmdSetCommon";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kName);
  AdapterPort found;
  objects::PlorNicParamList params;
  if (const std::uint32_t status = ReadPortMode(mode, args, outputMode, true, found, params); status != kCmdSuccess) {
    return status;
  }
  if (const std::uint32_t status = UpdatePortModeParams(args, params); status != kCmdSuccess) {
    TraceLevel(kTraceDebug, "%s::%s: Update Port Mode Params failed err=%u", kOwner, kName, status);
    return DisplayError(mode, status, outputMode, true, false);
  }
  objects::DvPhysicalAdapter& adapter = *found.step.adapter;
  VykmapiDeviceChange change;
  if (const objects::DvResult set = adapter.SetPortModeAdvancedParams(params, 1, 1); set != objects::kDvOk) {
    TraceLevel(kTraceDebug, "%s::%s: Set Port Mode Adv params failed with error=%u", kOwner, kName, set);
    return DisplayError(mode, kCmdAdvParamError, outputMode, true, false);
  }
  // The answer shows the value the adapter holds now.
  objects::VykEnumParamList enums;
  params.clear();
  if (const objects::DvResult got = adapter.GetPortModeParams(params, enums, 1); got != objects::kDvOk) {
    TraceLevel(kTraceDebug, "%s::%s: After update, Get Port Mode Adv params failed with error=%u", kOwner, kName, got);
    return DisplayError(mode, kCmdAdvParamError, outputMode, true, false);
  }
  DisplayPortMode(mode, params, outputMode, true, true);
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, kName);
  return kCmdSuccess;
}

}  // namespace skelder::cli
