#include "cli/modes/nic/ndis_adv_params_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/kit/nic_resolver.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "NdisAdvParamsCmdsProcessor";

enum : std::uint32_t { kIdGet = 0, kIdSet = 1, kIdHelp = 2, kIdGetCli = 3, kIdSetCli = 4 };

using Mode = NdisAdvParamsCmdsProcessor;
constexpr CmdRow kRows[] = {
    {"get", "get Kolvan NIC Advanced Parameters", kIdGet, &kit::RunBody<&Mode::CmdGetCommon, kOutputXml>, false},
    {"set", "set Kolvan NIC Advanced Parameters", kIdSet, &kit::RunBody<&Mode::CmdSetCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", "get Kolvan NIC Advanced Parameters", kIdGetCli, &kit::RunBody<&Mode::CmdGetCommon, kOutputText>},
    {"setcli", "set Kolvan NIC Advanced Parameters", kIdSetCli, &kit::RunBody<&Mode::CmdSetCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdGetCli, "Usage: get\r\n"}};
constexpr kit::ModeTable kTable = {kOwner, "NIC", kRows, kIdHelp, kUsages};

const StatusTextTable kTexts = {
    {kCmdParamError, "Failed, Parameter Error"},
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdNotSupported, "Failed, Read-Only Parameter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, vmnic not found"},
    {kCmdFeatureNotSupported, "Failed, Feature Not Supported on this port"},
    {kCmdAdvParamError, "Failed, Nic AdvParams Error"},
};
const kit::GetAnswer kAnswer = {"AdvancedParams", "AdvParams", "AdvParamsList", kTexts, kOwner};

// The answers of set carry "Reboot Required"; those of get do not.
kit::FieldList Reboot(bool reboot) { return {kit::BoolField("Reboot Required", reboot)}; }


}  // namespace

NdisAdvParamsCmdsProcessor::NdisAdvParamsCmdsProcessor(void* context, const std::string& name,
                                                       const std::string& option, const std::string& description,
                                                       std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::uint32_t NdisAdvParamsCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                       std::uint32_t outputMode) {
  TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdGetCommon: Entered");
  NicFunction found;
  const std::uint32_t s = FindNicOrAnswer(mode, args, outputMode, kAnswer, found);
  if (s != kCmdSuccess) return s;
  if (found.step.adapterInfo.nic_type == kNicCurrent && found.step.portInfo.one_gig_only != 0) {
    TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdGetCommon: Feature not supported for this port, nic_type=6");
    kit::WriteGetFailure(mode, outputMode, kAnswer, kCmdFeatureNotSupported);
    return kCmdFeatureNotSupported;
  }
  objects::PlorNicParamList params;
  const objects::DvResult r = found.nic->GetPlorNicParams(params);
  if (r != objects::kDvOk) {
    TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdGetCommon: Get NIC Params failed with error=%u", r);
    kit::WriteGetFailure(mode, outputMode, kAnswer, kCmdAdvParamError);
    return kCmdAdvParamError;
  }
  kit::WriteGetSuccess(mode, outputMode, kAnswer, NdisAdvParamsItems(params));
  TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdGetCommon: Exiting");
  return kCmdSuccess;
}

std::uint32_t NdisAdvParamsCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                       std::uint32_t outputMode) {
  TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdSetCommon: Entered");
  const auto fail = [&](std::uint32_t status) {
    kit::WriteGetFailure(mode, outputMode, kAnswer, status, Reboot(false));
    return status;
  };
  NicFunction found;
  const std::uint32_t s = FindNicOrAnswer(mode, args, outputMode, kAnswer, found, Reboot(false));
  if (s != kCmdSuccess) return s;
  if (found.step.adapterInfo.nic_type == kNicCurrent) {
    if (found.step.portInfo.one_gig_only == 0) {
      TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdSetCommon: Not allowed for this adapter, nic_type=6");
      return fail(kCmdNotSupported);
    }
    TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdSetCommon: Feature not supported for this port, nic_type=6");
    return fail(kCmdFeatureNotSupported);
  }
  objects::PlorNicParamList params;
  objects::DvResult r = found.nic->GetPlorNicParams(params);
  if (r != objects::kDvOk) {
    TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdSetCommon: Get NIC Params failed with error=%u", r);
    return fail(kCmdAdvParamError);
  }
  const std::uint32_t u = UpdateNicParams(args, params);
  if (u != kCmdSuccess) {
    TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdSetCommon: Set NIC Params failed with error=%u", u);
    return fail(u);
  }
  r = found.nic->SetPlorNicParams(params, true, true);
  if (r != objects::kDvOk && r != objects::kDvRebootNeeded) {
    TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdSetCommon: Set NIC Params failed with error=%u", r);
    return fail(kCmdAdvParamError);
  }
  kit::WriteGetSuccess(mode, outputMode, kAnswer, NdisAdvParamsItems(params), Reboot(r == objects::kDvRebootNeeded));
  TraceLevel(1, "NdisAdvParamsCmdsProcessor::CmdSetCommon: Exiting");
  return kCmdSuccess;
}

}  // namespace skelder::cli
