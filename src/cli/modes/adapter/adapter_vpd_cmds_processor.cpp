#include "cli/modes/adapter/adapter_vpd_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "AdapterVPDCmdsProcessor";

constexpr auto kRows = kit::GetRows<&AdapterVPDCmdsProcessor::CmdGetCommon>("get Kolvan VPD information");
constexpr kit::ModeTable kTable = {kOwner, "VPD", kRows, kit::kGetRowsHelpId, kit::kGetRowsUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, Adapter not found"},
    {kCmdFeatureNotSupported, "Failed, VPD not present"},
    {kCmdVpdFailed, "Failed, VPD failed"},
};
const kit::GetAnswer kAnswer = {"VPDConfiguration", "VPD Data", "TagList", kTexts, kOwner};

// The answer of an adapter that keeps no VPD at all.
constexpr objects::DvResult kNoVpdKept = objects::kDvHostNotFound;

}  // namespace

AdapterVPDCmdsProcessor::AdapterVPDCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                                 const std::string& description, std::uint32_t commandId,
                                                 std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::vector<kit::FieldList> VpdItems(const objects::DvVPDMap& vpd) {
  std::vector<kit::FieldList> items;
  items.reserve(vpd.size());
  for (const auto& [keyword, value] : vpd) {
    items.push_back({kit::StringField("Tag", keyword), kit::StringField("Value", value)});
  }
  return items;
}

std::uint32_t AdapterVPDCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                    std::uint32_t outputMode) {
  TraceLevel(1, "AdapterVPDCmdsProcessor::CmdGetCommon: Entered");
  AdapterPort found;
  const std::uint32_t resolved = AdapterResolver::GetPhyPortFromAdapterString(args, found);
  if (resolved != kCmdSuccess) {
    kit::WriteGetFailure(mode, outputMode, kAnswer, resolved);
    return resolved;
  }
  objects::DvVPDMap& vpd = static_cast<AdapterVPDCmdsProcessor&>(mode).mVpd;
  vpd.clear();
  std::uint32_t count = 0;
  const objects::DvResult r = found.step.adapter->GetVPDCnt(vpd, &count);
  std::uint32_t status = kCmdSuccess;
  if (r != objects::kDvOk) {
    TraceLevel(4, "AdapterVPDCmdsProcessor::CmdGetCommon: GetVPDCnt failed with error=%u", r);
    status = r == kNoVpdKept ? kCmdFeatureNotSupported : kCmdVpdFailed;
    kit::WriteGetFailure(mode, outputMode, kAnswer, status);
  } else {
    kit::WriteGetSuccess(mode, outputMode, kAnswer, VpdItems(vpd));
  }
  TraceLevel(1, "AdapterVPDCmdsProcessor::CmdGetCommon: Exiting");
  return status;
}

}  // namespace skelder::cli
