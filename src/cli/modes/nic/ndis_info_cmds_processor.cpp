#include "cli/modes/nic/ndis_info_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/nic_resolver.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "NdisInfoCmdsProcessor";

constexpr auto kRows =
    kit::GetRows<&NdisInfoCmdsProcessor::CmdGetCommon>("get Kolvan NIC function information");
constexpr kit::ModeTable kTable = {kOwner, "NIC", kRows, kit::kGetRowsHelpId, kit::kGetRowsUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, vmnic not found"},
    {kCmdNicInfoError, "Failed, Get Nic Info Error"},
};
const kit::GetAnswer kAnswer = {"NicInformation", "NICInfo", "NICInfoList", kTexts, kOwner};

}  // namespace

NdisInfoCmdsProcessor::NdisInfoCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                             const std::string& description, std::uint32_t commandId,
                                             std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

kit::FieldList NdisInfoFields(const objects::DvFunctionInfo& function, const objects::DvNdisInfo& nic) {
  const std::string mac = kit::MacTextWithColons(nic.sMac);
  return {
      kit::StringField("MAC Address", mac),
      kit::StringField("Permanent MAC Address", mac),
      kit::IntField("MTU", nic.uMtu, kIntU32),
      kit::StringField("Flow Control", "Rx/Tx"),
      kit::StringField("Driver Name", nic.sDriverName),
      kit::StringField("Driver Version", nic.sDriverVersion),
      kit::StringField("Driver Date", nic.sDriverDate.empty() ? "NA" : nic.sDriverDate),
      kit::StringField("Interface", nic.bLinkUp == 1 ? "Up" : "Down"),
      kit::IntField("Link Speed In Mbps", kit::SpeedMbps(function.uLinkSpeedKbps), kIntU32),
  };
}

std::uint32_t NdisInfoCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                  std::uint32_t outputMode) {
  TraceLevel(1, "NdisInfoCmdsProcessor::CmdGetCommon: Entered");
  NicFunction found;
  const std::uint32_t s = FindNicOrAnswer(mode, args, outputMode, kAnswer, found);
  if (s != kCmdSuccess) return s;
  objects::DvNdisInfo nic;
  const objects::DvResult r = found.nic->GetNdisInfo(nic);
  if (r != objects::kDvOk) {
    TraceLevel(1, "NdisInfoCmdsProcessor::CmdGetCommon: Get NIC device info failed with error=%u", r);
    kit::WriteGetFailure(mode, outputMode, kAnswer, kCmdNicInfoError);
    return kCmdNicInfoError;
  }
  kit::WriteGetSuccess(mode, outputMode, kAnswer, {NdisInfoFields(found.functionInfo, nic)});
  TraceLevel(1, "NdisInfoCmdsProcessor::CmdGetCommon: Exiting");
  return kCmdSuccess;
}

}  // namespace skelder::cli
