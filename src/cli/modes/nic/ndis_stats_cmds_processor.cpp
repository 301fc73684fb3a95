#include "cli/modes/nic/ndis_stats_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/kit/nic_resolver.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "NdisStatsCmdsProcessor";

constexpr auto kRows =
    kit::GetRows<&NdisStatsCmdsProcessor::CmdGetCommon>("get Kolvan NIC function statistics");
constexpr kit::ModeTable kTable = {kOwner, "NIC", kRows, kit::kGetRowsHelpId, kit::kGetRowsUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, vmnic not found"},
    {kCmdNicStatsError, "Failed, Get Nic Stats Error"},
};
const kit::GetAnswer kAnswer = {"NICStatistics", "NICStats", "NICStatsList", kTexts, kOwner};

}  // namespace

NdisStatsCmdsProcessor::NdisStatsCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                               const std::string& description, std::uint32_t commandId,
                                               std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::uint32_t NdisStatsCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                   std::uint32_t outputMode) {
  TraceLevel(1, "NdisStatsCmdsProcessor::CmdGetCommon: Entered");
  NicFunction found;
  const std::uint32_t s = FindNicOrAnswer(mode, args, outputMode, kAnswer, found);
  if (s != kCmdSuccess) return s;
  objects::DvNdisStats stats;
  objects::DvResult r = found.nic->GetNdisStatsInfo(stats);
  if (r != objects::kDvOk) {
    TraceLevel(1, "NdisStatsCmdsProcessor::CmdGetCommon: Get NIC device stats info failed with error=%u", r);
    kit::WriteGetFailure(mode, outputMode, kAnswer, kCmdNicStatsError);
    return kCmdNicStatsError;
  }
  objects::DvNdisPlorStats plor;
  r = found.nic->GetNdisPlorStatsInfo(plor);
  if (r != objects::kDvOk) {
    TraceLevel(1, "NdisStatsCmdsProcessor::CmdGetCommon: Get NIC device plor stats info failed with error=%u", r);
    kit::WriteGetFailure(mode, outputMode, kAnswer, kCmdNicStatsError);
    return kCmdNicStatsError;
  }
  kit::WriteGetSuccess(mode, outputMode, kAnswer, {NdisStatsFields(found.step.adapterInfo.nic_type, stats, plor)});
  TraceLevel(1, "NdisStatsCmdsProcessor::CmdGetCommon: Exiting");
  return kCmdSuccess;
}

}  // namespace skelder::cli
