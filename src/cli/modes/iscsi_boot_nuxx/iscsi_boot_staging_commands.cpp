// setgenparams, setinitparams and settgtparams of the iscsibootcfgnuxx mode: each option word
// checked by its converter, the command's changes written in one replacement of the staged file,
// and the staged configuration shown.

#include <array>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_record.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_staging.h"
#include "cli/modes/iscsi_boot_nuxx/physical_port_iscsi_boot_cfg_nuxx_cmds_processor.h"
#include "cli/modes/kit/decimal_word.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using namespace iscsi_boot;
using Self = PhysicalPortISCSIBootCfgNuxxCmdsProcessor;

// The staged record the options are checked over: the live block with the address form the
// staged file names.
StagedBlock OptionRecord(const ISCSIBootCfgContext& context, const kit::StagedFile& file, const char* update) {
  StagedBlock staged;
  staged.cfg = context.iscsiCfg;
  staged.ipv6 = StagedIpv6(file.Lines()) ? 1 : 0;
  TraceLevel(1, "%s::%s: IPv6 Version=%d", kClass, update, static_cast<int>(staged.ipv6));
  return staged;
}

std::uint32_t Collect(const std::vector<std::string>& args, const kit::OptionTable& options,
                      const ISCSIBootCfgContext& context, const kit::StagedFile& file, kit::ChangeSet& changes,
                      const char* update) {
  TraceLevel(1, "%s::%s: Entered", kClass, update);
  if (args.empty()) {
    TraceLevel(1, "%s::%s: Invalid number of arguments", kClass, update);
    return kCmdHelpRequested;
  }
  const std::string owner = std::string(kClass) + "::" + update;
  const std::uint32_t status = kit::CollectOptionChanges(args, options, StagedKeys(context.PortNumber()),
                                                         OptionRecord(context, file, update), changes, owner.c_str());
  if (status == kCmdSuccess) TraceLevel(1, "%s::%s: Exiting", kClass, update);
  return status;
}

// setgenparams after its changes were laid over the record: a boot mode that moves the port's
// boot to another function reads that function's boot agent, whose protocol is shown and staged.
std::uint32_t MovedBootMode(ISCSIBootCfgContext& context, const kit::StagedLines& staged, kit::ChangeSet& changes,
                            std::uint32_t& bootProtocol) {
  constexpr const char* kBody = "CmdSetGenParamsCommon";
  const std::uint8_t port = context.PortNumber();
  const std::uint32_t pf = PortBlock(context.iscsiCfg, port).PfNumber();
  if (pf == context.livePfNumber) return kCmdSuccess;
  const int instance = static_cast<int>(context.functionIndex);
  if (pf != port) {
    TraceLevel(1, "%s::%s: Got new Offload for instance=%d", kClass, kBody, instance);
    context.bootFunctionNumber =
        FirstIscsiFunction(context.nicPartCfg, context.at.adapterInfo.max_phy_ports, port).value_or(16);
  } else {
    TraceLevel(1, "%s::%s: Got new Non-offload for instance=%d", kClass, kBody, instance);
    context.bootFunctionNumber = port;
  }
  context.bootCfgInfo.FunctionNo = context.bootFunctionNumber;
  if (const objects::DvResult r = context.Port().GetBootCfgInfo(context.bootCfgInfo); r != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get new iSCSI GetBootCfgInfo failed, err=%d", kClass, kBody, static_cast<int>(r));
    return kCmdReadError;
  }
  const std::optional<std::string> word = staged.Value(kBootProtocolKey);
  const std::uint32_t stagedCode =
      word && kit::FindWord(std::array{kit::WordValue{objects::kBootIscsi, kIscsiWord}}, *word) != nullptr
          ? objects::kBootIscsi
          : objects::kBootNone;
  const std::uint32_t agent = context.bootCfgInfo.BootProtocol;
  if (agent != stagedCode) changes[kBootProtocolKey] = agent == objects::kBootIscsi ? kIscsiWord : kNoneWord;
  bootProtocol = agent;
  return kCmdSuccess;
}

}  // namespace

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::UpdateGenParamsInISCSIBootCfgFile(
    const std::vector<std::string>& args, const ISCSIBootCfgContext& context, const kit::StagedFile& file,
    kit::ChangeSet& changes) {
  return Collect(args, GeneralOptions(), context, file, changes, "UpdateGenParamsInISCSIBootCfgFile");
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::UpdateInitParamsInISCSIBootCfgFile(
    const std::vector<std::string>& args, const ISCSIBootCfgContext& context, const kit::StagedFile& file,
    kit::ChangeSet& changes) {
  return Collect(args, InitiatorOptions(), context, file, changes, "UpdateInitParamsInISCSIBootCfgFile");
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::UpdateTgtParamsInISCSIBootCfgFile(
    const std::vector<std::string>& args, const ISCSIBootCfgContext& context, const kit::StagedFile& file,
    kit::ChangeSet& changes) {
  constexpr const char* kUpdate = "UpdateTgtParamsInISCSIBootCfgFile";
  if (args.size() < 2) {
    TraceLevel(1, "%s::%s: Invalid number of arguments", kClass, kUpdate);
    return kCmdHelpRequested;
  }
  std::uint8_t target = 0;
  if (!kit::ReadDecimalWord(args[1], target, static_cast<std::uint8_t>(kTargetCount - 1))) {
    TraceLevel(4, "%s::%s: Invalid Target Number", kClass, kUpdate);
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s::%s: Got target number=%d", kClass, kUpdate, static_cast<int>(target));
  return Collect(args, TargetOptions(target), context, file, changes, kUpdate);
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::CmdSetGenParamsCommon(kit::CommandMode& mode,
                                                                               std::vector<std::string>& args,
                                                                               std::uint32_t outputMode) {
  return RunStaging(mode, args, outputMode, "CmdSetGenParamsCommon", &UpdateGenParamsInISCSIBootCfgFile,
                    &MovedBootMode);
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::CmdSetInitParamsCommon(kit::CommandMode& mode,
                                                                                std::vector<std::string>& args,
                                                                                std::uint32_t outputMode) {
  return RunStaging(mode, args, outputMode, "CmdSetInitParamsCommon", &UpdateInitParamsInISCSIBootCfgFile);
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::CmdSetTgtParamsCommon(kit::CommandMode& mode,
                                                                               std::vector<std::string>& args,
                                                                               std::uint32_t outputMode) {
  return RunStaging(mode, args, outputMode, "CmdSetTgtParamsCommon", &UpdateTgtParamsInISCSIBootCfgFile);
}

}  // namespace skelder::cli
