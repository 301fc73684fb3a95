#include "cli/modes/config_mode/adapter_mode_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/config_mode/adapter_mode_answer.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/partition/partition_record.h"
#include "cli/modes/partition/partition_texts.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = mode_text;
using Self = AdapterModeCmdsProcessor;

enum : std::uint32_t { kIdGet = 0, kIdSet, kIdHelp, kIdGetCli, kIdSetCli };

constexpr const char* kGetText = "get Kolvan NPAR information";
constexpr const char* kSetText = "set Kolvan NPAR information";
constexpr CmdRow kRows[] = {
    {"get", kGetText, kIdGet, &kit::RunBody<&Self::CmdGetCommon, kOutputXml>, false},
    {"set", kSetText, kIdSet, &kit::RunBody<&Self::CmdSetCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", kGetText, kIdGetCli, &kit::RunBody<&Self::CmdGetCommon, kOutputText>},
    {"setcli", kSetText, kIdSetCli, &kit::RunBody<&Self::CmdSetCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdGetCli, "Usage: get\r\n"}, {kIdSetCli, "Usage: set\r\n"}};
constexpr kit::ModeTable kTable = {kModeOwner, "NPAR", kRows, kIdHelp, kUsages};

}  // namespace

void WriteModeAnswer(Serializer& out, std::uint32_t outputMode, const kit::FieldList& fields, const char* owner) {
  out.BeginOutput(outputMode);
  kit::WriteStructure(out, t::kConfigurationMode, fields, owner);
  out.EndOutput();
}

AdapterModeCmdsProcessor::AdapterModeCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                                   const std::string& description, std::uint32_t commandId,
                                                   std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

const char* AdapterModeCmdsProcessor::TenGigModeWord(std::uint32_t flags) {
  if ((flags & 0x3) != 0) return t::kMultiFunction;
  if ((flags & 0x4) != 0) return t::kTkmo;
  return flags == 0 ? t::kSingleFunction : t::kUnknown;
}

const char* AdapterModeCmdsProcessor::CurrentModeWord(std::uint32_t flags) {
  if ((flags & 0x1) != 0) return t::kMultiFunction;
  if ((flags & 0x4) != 0) return t::kTkmo;
  return flags == 0 ? t::kSingleFunction : t::kUnknown;
}

void AdapterModeCmdsProcessor::DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode,
                                            bool withReboot, bool rebootRequired) {
  TraceLevel(1, "%s::DisplayError: Entered", kModeOwner);
  kit::FieldList fields;
  if (withReboot) fields.push_back(kit::BoolField(t::kRebootRequired, rebootRequired));
  fields.push_back(kit::StringField(t::kMessage, ModeStatusTexts().Text(status)));
  fields.push_back(kit::StringField(t::kMode, t::kUnknown));
  WriteModeAnswer(out, outputMode, fields, "AdapterModeCmdsProcessor::DisplayError");
}

std::uint32_t AdapterModeCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                     std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdGetCommon";
  TraceLevel(1, "%s::%s: Entered", kModeOwner, kBody);
  AdapterPort found;
  std::uint32_t status = AdapterResolver::GetPhyPortFromAdapterString(args, found);
  const objects::DvPhyAdapterInfo& info = found.step.adapterInfo;
  if (status == kCmdSuccess && info.nic_type == kNicGigabit) {
    TraceLevel(4, "%s::%s: Feature not supported", kModeOwner, kBody);
    status = kCmdFeatureNotSupported;
  } else if (status == kCmdSuccess && IsTovoFsgtMode(info)) {
    TraceLevel(4, "%s::%s: Adapter in Fsgt mode", kModeOwner, kBody);
    status = kCmdFsgtManaged;
  } else if (status == kCmdSuccess) {
    const PartitionRead read = ReadPartitionRecord(*found.step.port, info.nic_type, {kModeOwner, kBody});
    if (read.read) {
      const char* word = info.nic_type == kNicTenGig ? TenGigModeWord(read.record.hoxx.flags)
                                                           : CurrentModeWord(read.record.nuxx.mode_flags);
      WriteModeAnswer(mode, outputMode, {kit::StringField(t::kMessage, t::kSuccess), kit::StringField(t::kMode, word)},
                      "AdapterModeCmdsProcessor::CmdGetCommon");
      TraceLevel(1, "%s::%s: Exiting", kModeOwner, kBody);
      return kCmdSuccess;
    }
    TraceLevel(4, "%s::%s: Adapter Mode get failed", kModeOwner, kBody);
    status = kCmdReadError;
  }
  DisplayError(mode, status, outputMode, false, false);
  TraceLevel(1, "%s::%s: Exiting", kModeOwner, kBody);
  return status;
}

}  // namespace skelder::cli
