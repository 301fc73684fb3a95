// defCfg setFile and set: the staged file created from the live configuration, changed by the
// option rules in one replacement, read back and shown; then laid over the live configuration,
// checked and written to the adapter, shown with "Reboot Required" and removed.

#include <string>

#include "cli/cmd_status.h"
#include "cli/file_ops.h"
#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "cli/modes/default_cfg/default_cfg_live.h"
#include "cli/modes/default_cfg/default_cfg_texts.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/partition/adapter_partition_validation.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = defcfg_text;
using objects::DvPhyAdapterInfo;
using Self = AdapterDefaultCfgCmdsProcessor;

constexpr const char* kStagedPrefix = "DefaultCfg";

// What a command knows once the adapter is found and passed its gates.
struct Found {
  DefCfgTarget target;
  std::string path;  // the staged file, named from the matched port
};

std::uint32_t FindAndGate(const std::vector<std::string>& args, DefCfgCommand command, const char* body,
                          Found& found) {
  std::uint32_t status = Self::FindAdapter(args, DefCfgMatch::kFirstFunction, body, found.target);
  if (status == kCmdSuccess) {
    status = MakeStagedFilePath(kStagedPrefix, AdapterIdentifier(found.target.step.portInfo), found.path);
  }
  if (status == kCmdSuccess) status = DefCfgGates(found.target, command, body);
  return status;
}

// The staging road of one family: the file created from the live record when missing (a table
// without lines, no port or every protocol prevented, creates none), the rules' changes in one
// replacement (a refusal writes only a pending creation), the file read back over the live
// record. 0 or the refusal.
template <class Record, class Rules>
std::uint32_t StageFamily(kit::StagedFile& file, const kit::KeyTable<Record>& keys, Record& record, Rules rules) {
  kit::StagingHooks hooks = kit::TableHooks(keys, record);
  hooks.update = [&](const kit::StagedFile&, kit::ChangeSet& changes) { return rules(changes); };
  return kit::StageChanges(file, hooks);
}

// Writes each function's resource record, in function order: 0 (and 16, stored for the next
// reboot) goes on; any other answer ends the writes with 20, those before it staying written.
std::uint32_t WriteResources(const DefCfgLive& live, const PortResCfgMap& map, const char* body) {
  for (const auto& [number, object] : live.functions) {
    auto* function = object.As<objects::DvFunction>();
    const auto entry = map.find(number);
    if (function == nullptr || entry == map.end()) return kCmdCfgUpdateError;
    const objects::DvResult result = function->SetResCfg(entry->second);
    if (result != objects::kDvOk && result != objects::kDvRebootRequired) {
      TraceLevel(4, "%s::%s: SetResCfg failed for Port %u with %u", t::kClass, body, number, result);
      return kCmdCfgUpdateError;
    }
  }
  return kCmdSuccess;
}

}  // namespace

std::uint32_t AdapterDefaultCfgCmdsProcessor::CmdSetFileCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                               std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdSetFileCommon";
  TraceLevel(1, "%s::%s: Entered", t::kClass, kBody);
  Found found;
  std::uint32_t status = FindAndGate(args, DefCfgCommand::kSetFile, kBody, found);
  if (status == kCmdHelpRequested) return status;
  if (status != kCmdSuccess) {
    DisplayError(mode, status, outputMode, false, false);
    return status;
  }
  DefCfgLive live = ReadDefCfgLive(found.target, DefCfgCommand::kSetFile, kBody);
  const DvPhyAdapterInfo& info = found.target.step.adapterInfo;
  if (live.outcome == DefCfgLive::Outcome::kPartitioned) {
    DisplayNParCfg(mode, outputMode, false, false);
    return kCmdSuccess;
  }
  if (live.outcome == DefCfgLive::Outcome::kNone || live.outcome == DefCfgLive::Outcome::kReadOnly) {
    status = live.outcome == DefCfgLive::Outcome::kNone ? live.status : kCmdReadOnly;
    DisplayError(mode, status, outputMode, false, false);
    return status;
  }
  kit::StagedFile file(found.path);
  if (info.nic_type == kNicTenGig) {
    const kit::KeyTable<PortResCfgMap> keys = DefCfgKeys(live.map);
    status = StageFamily(file, keys, live.map,
                         [&](kit::ChangeSet& changes) { return UpdateDefCfgFile(args, info, live.map, changes); });
    if (status == kCmdSuccess) DisplayDefCfg(mode, info, live.map, outputMode, false, false);
  } else {
    const NUXX_NIC_PART_CFG current = live.nuxx;
    const kit::KeyTable<NUXX_NIC_PART_CFG> keys = DefCfgKeysNuxx(info, current);
    status = StageFamily(file, keys, live.nuxx, [&](kit::ChangeSet& changes) {
      return UpdateDefCfgFileNuxx(args, info, current, file, changes);
    });
    if (status == kCmdSuccess) DisplayDefCfgNuxx(mode, info, outputMode, false, false, live.nuxx);
  }
  if (status != kCmdSuccess) {
    TraceLevel(4, "%s::%s: the staged file is not changed (%u)", t::kClass, kBody, status);
    DisplayError(mode, status, outputMode, false, false);
    return status;
  }
  TraceLevel(1, "%s::%s: Exiting", t::kClass, kBody);
  return kCmdSuccess;
}

std::uint32_t AdapterDefaultCfgCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                           std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdSetCommon";
  TraceLevel(1, "%s::%s: Entered", t::kClass, kBody);
  Found found;
  std::uint32_t status = FindAndGate(args, DefCfgCommand::kSet, kBody, found);
  if (status == kCmdHelpRequested) return status;
  if (status != kCmdSuccess) {
    DisplayError(mode, status, outputMode, true, false);
    return status;
  }
  DefCfgLive live = ReadDefCfgLive(found.target, DefCfgCommand::kSet, kBody);
  const DvPhyAdapterInfo& info = found.target.step.adapterInfo;
  switch (live.outcome) {
    case DefCfgLive::Outcome::kPartitioned:
      // A partitioned adapter takes no default configuration: what was staged for it goes.
      DisplayNParCfg(mode, outputMode, true, false);
      FileOps::RemoveFile(found.path);
      return kCmdSuccess;
    case DefCfgLive::Outcome::kNone:
    case DefCfgLive::Outcome::kReadOnly:
      status = live.outcome == DefCfgLive::Outcome::kNone ? live.status : kCmdReadOnly;
      DisplayError(mode, status, outputMode, true, false);
      return status;
    case DefCfgLive::Outcome::kRead:
      break;
  }
  kit::StagedFile file(found.path);
  if (info.nic_type == kNicTenGig) {
    kit::ApplyHooks<PortResCfgMap> hooks;
    hooks.write = [&](PortResCfgMap& map, bool&) { return WriteResources(live, map, kBody); };
    hooks.show = [&](const PortResCfgMap& map, bool) { DisplayDefCfg(mode, info, map, outputMode, true, true); };
    hooks.place = kit::PlaceOf(found.target.step.portInfo);
    status = kit::ApplyStagedFile(file, DefCfgKeys(live.map), live.map, hooks);
  } else {
    auto* function = live.function.As<objects::DvFunction>();
    kit::ApplyHooks<NUXX_NIC_PART_CFG> hooks;
    hooks.validate = [&](NUXX_NIC_PART_CFG& cfg) {
      const std::uint32_t checked = PartitionChecks::ValidateNParNuxx(info, cfg, false, false, false);
      if (checked != kCmdSuccess) TraceLevel(4, "%s::%s: ValidateNParNuxx failed with error=%u", t::kClass, kBody, checked);
      return checked;
    };
    hooks.write = [&](NUXX_NIC_PART_CFG& cfg, bool& reboot) {
      const std::uint32_t answer = function->SetNUXXNicPartCfg(&cfg);
      const std::uint32_t outcome = kit::WriteOutcome(answer, {0, 201}, 201, kCmdCfgUpdateError, reboot);
      if (outcome != kCmdSuccess) TraceLevel(4, "%s::%s: SetNUXXNicPartCfg failed with err=%u", t::kClass, kBody, answer);
      return outcome;
    };
    hooks.show = [&](const NUXX_NIC_PART_CFG& cfg, bool) {
      DisplayDefCfgNuxx(mode, info, outputMode, true, true, cfg);
    };
    hooks.place = kit::PlaceOf(found.target.step.portInfo);
    status = kit::ApplyStagedFile(file, DefCfgKeysNuxx(info, live.nuxx), live.nuxx, hooks);
  }
  if (status != kCmdSuccess) {
    DisplayError(mode, status, outputMode, true, false);
    return status;
  }
  TraceLevel(1, "%s::%s: Exiting", t::kClass, kBody);
  return kCmdSuccess;
}

}  // namespace skelder::cli
