// The `sriov` mode's table and its three commands: the adapter selection they share (the walk
// to the matched port, the gates, the partition record and, in single-function mode, every PF's
// setting), get, setfile (one change set, checked whole and written in one replacement of the
// staged file) and set (the staged file laid over the live configuration, written to the adapter
// and then removed).

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/kit/port_functions.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/partition/partition_record.h"
#include "cli/modes/sriov/adapter_sriov_mode.h"
#include "cli/modes/sriov/sriov_rules.h"
#include "cli/modes/sriov/sriov_texts.h"
#include "runtime/trace.h"

namespace skelder::cli {

PfVfCountMap g_PfVfCountMap;

namespace {

using objects::DvPhyAdapterInfo;
using Self = AdapterSRIOVCmdsProcessor;

constexpr const char* kClass = "AdapterSRIOVCmdsProcessor";

enum : std::uint32_t { kIdGet = 0, kIdSetFile, kIdSet, kIdHelp, kIdGetCli, kIdSetFileCli, kIdSetCli };

constexpr const char* kGetText = "get Kolvan SRIOV information";
constexpr const char* kSetFileText = "set Kolvan SRIOV information in a cache file";
constexpr const char* kSetText = "set Kolvan SRIOV information";

constexpr CmdRow kRows[] = {
    {"get", kGetText, kIdGet, &kit::RunBody<&Self::CmdGetCommon, kOutputXml>, false},
    {"setfile", kSetFileText, kIdSetFile, &kit::RunBody<&Self::CmdSetFileCommon, kOutputXml>, false},
    {"set", kSetText, kIdSet, &kit::RunBody<&Self::CmdSetCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", kGetText, kIdGetCli, &kit::RunBody<&Self::CmdGetCommon, kOutputText>},
    {"setFilecli", kSetFileText, kIdSetFileCli, &kit::RunBody<&Self::CmdSetFileCommon, kOutputText>},
    {"setcli", kSetText, kIdSetCli, &kit::RunBody<&Self::CmdSetCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {
    {kIdGetCli, "Usage: get\r\n"},
    {kIdSetFileCli, "Usage: setFile\r\n"},
    {kIdSetCli, "Usage: set\r\n"},
};
constexpr kit::ModeTable kTable = {kClass, "SRIOV", kRows, kIdHelp, kUsages};

std::string Owner(const char* body) { return std::string(kClass) + "::" + body; }

// The commands take a function with a NIC device and its function information (traced when not).
bool HasNicAndInfo(objects::DvFunction& function, std::uint32_t index, objects::DvFunctionInfo& info,
                   const char* body) {
  objects::DvObjPtr nic;
  objects::DvResult result = function.GetNdisDevice(nic);
  if (result != objects::kDvOk || !nic) {
    TraceLevel(1, "%s::%s: Get Ndis device failed for instance=%u, err=%u", kClass, body, index, result);
    return false;
  }
  result = function.GetFunctionInfo(info);
  if (result != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get Function Info failed for Instance=%u, err=%u", kClass, body, index, result);
    return false;
  }
  return true;
}

// Single-function mode: the reading function's PF and every PF of the ports after the matched
// one, their settings read into g_PfVfCountMap. 0, or 36 at the first that cannot be read.
std::uint32_t CollectPfs(SriovTarget& target, const char* body) {
  std::uint32_t enabled = 0;
  std::uint32_t count = 0;
  objects::DvResult result = target.reader->GetSRIOVforSF(&enabled, &count);
  if (result != objects::kDvOk) {
    TraceLevel(4, "%s::%s: GetSRIOVforSF failed for port=%u, func=%u, err=%u", kClass, body,
               target.found.portIndex, target.readerPf, result);
    return kCmdRefusedBySriov;
  }
  g_PfVfCountMap[target.readerPf] = count;
  target.pfs[target.readerPf] = target.readerObject;
  target.sfEnabled = enabled;

  objects::DvPhysicalAdapter& adapter = *target.found.adapter;
  const std::string owner = Owner(body);
  for (std::uint32_t p = target.found.portIndex + 1; p < adapter.GetPhyPortsCount() && p <= 0xFFFF; ++p) {
    objects::DvObjPtr portObject;
    result = adapter.GetPhyPort(static_cast<std::uint16_t>(p), portObject);
    objects::DvPhysicalPort* port = portObject.As<objects::DvPhysicalPort>();
    if (result != objects::kDvOk || port == nullptr) {
      TraceLevel(1, "%s::%s: Get Phy Port failed for Instance=%u, err=%u", kClass, body, p, result);
      continue;
    }
    std::uint32_t status = kCmdSuccess;
    kit::WalkPortFunctions(*port, {true, owner.c_str()}, [&](kit::PortFunction& at) {
      enabled = 0;
      count = 0;
      const objects::DvResult read = at.function->GetSRIOVforSF(&enabled, &count);
      if (read != objects::kDvOk) {
        TraceLevel(4, "%s::%s: GetSRIOVforSF failed for port=%u, func=%u, err=%u", kClass, body, p, at.index, read);
        status = kCmdRefusedBySriov;
        return kit::WalkNext::kStop;
      }
      g_PfVfCountMap[at.info.uFunction] = count;
      target.pfs[at.info.uFunction] = at.object;
      target.sfEnabled = enabled;
      return kit::WalkNext::kNext;
    });
    if (status != kCmdSuccess) return status;
  }
  return kCmdSuccess;
}

// The configuration answer of the target as it stands.
void ShowConfiguration(Serializer& out, const SriovTarget& target, std::uint32_t outputMode, bool reboot) {
  const DvPhyAdapterInfo& info = target.found.adapterInfo;
  if (target.singleFunction) {
    Self::DisplaySRIOVInSF(out, target.sfEnabled, info, outputMode, reboot, reboot);
  } else if (info.nic_type == kNicTenGig) {
    Self::DisplaySRIOVCfgForHoxxInMF(out, info, outputMode, reboot, reboot, target.record.hoxx);
  } else {
    Self::DisplaySRIOVCfgForNuxxInMF(out, info, outputMode, reboot, reboot, target.record.nuxx);
  }
}

// A failure answered (the help word: nothing), its status returned.
std::uint32_t Failed(Serializer& out, std::uint32_t status, std::uint32_t outputMode, bool withReboot) {
  if (status != kCmdHelpRequested) Self::DisplayError(out, status, outputMode, withReboot, false);
  return status;
}

// What every command starts with: an empty g_PfVfCountMap, then the selection, its failure
// answered (set's with "Reboot Required").
std::uint32_t Start(Serializer& out, const std::vector<std::string>& args, SriovCommand command, const char* body,
                    std::uint32_t outputMode, SriovTarget& target) {
  TraceLevel(1, "%s::%s: Entered", kClass, body);
  g_PfVfCountMap.clear();
  const std::uint32_t status = Self::SelectAdapter(args, command, body, target);
  return status == kCmdSuccess ? status : Failed(out, status, outputMode, command == SriovCommand::kSet);
}

// Writes the staged configuration to the adapter: PF by PF in ascending order in single-function
// mode (those written before a failure stay written), else the whole partition record. 0 (the
// library's "written, takes effect after a reboot" included), or 20.
std::uint32_t WriteToAdapter(SriovTarget& target, const char* body) {
  if (target.singleFunction) {
    for (auto& [pf, holder] : target.pfs) {
      objects::DvFunction* function = holder.As<objects::DvFunction>();
      const objects::DvResult result = function->SetSRIOVforSF(target.sfEnabled, g_PfVfCountMap[pf]);
      if (result != VYKMAPI_OK && result != VYKMAPI_REBOOT_REQUIRED) {
        TraceLevel(4, "%s::%s: SetSRIOVforSF failed for PF %u with %u", kClass, body, pf, result);
        return kCmdCfgUpdateError;
      }
    }
    return kCmdSuccess;
  }
  const objects::DvResult result = target.found.adapterInfo.nic_type == kNicTenGig
                                       ? target.reader->SetNicPartCfg(&target.record.hoxx)
                                       : target.reader->SetNUXXNicPartCfg(&target.record.nuxx);
  if (result != VYKMAPI_OK && result != VYKMAPI_REBOOT_REQUIRED) {
    TraceLevel(4, "%s::%s: Set NicPartCfg failed with err=%u", kClass, body, result);
    return kCmdCfgUpdateError;
  }
  return kCmdSuccess;
}

}  // namespace

AdapterSRIOVCmdsProcessor::AdapterSRIOVCmdsProcessor(void* context, const std::string& name,
                                                     const std::string& option, const std::string& description,
                                                     std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::uint32_t AdapterSRIOVCmdsProcessor::SelectAdapter(const std::vector<std::string>& args, SriovCommand command,
                                                       const char* body, SriovTarget& target) {
  if (!args.empty() && IsHelpWord(args[0]) != 0) {
    TraceLevel(1, "%s::%s: Invoking Help", kClass, body);
    return kCmdHelpRequested;
  }
  AdapterLocation wanted;
  if (!ParseAdapterIdentifier(args.empty() ? std::string() : args[0], wanted)) {
    TraceLevel(4, "%s::%s: Invalid Adapter identifier", kClass, body);
    return kCmdInvalidParam;
  }
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s::%s: Host is NULL", kClass, body);
    return kCmdHostNotFound;
  }
  // The first port of an adapter of either family at the identifier, at its first function with
  // a NIC device and function information. The staging command walks the ports the adapter's
  // record counts, the others its port objects.
  const std::string owner = Owner(body);
  const kit::WalkQuery query = {kit::kStorageWalkKinds, true, owner.c_str(), command == SriovCommand::kSetFile};
  const bool matched = kit::WalkFunctions(*host, query, target.found, [&](kit::WalkStep& at) {
    objects::DvFunctionInfo info;
    if (!HasNicAndInfo(*at.function, at.functionIndex, info, body)) return kit::WalkNext::kNext;
    const objects::DvPhyPortInfo& port = at.portInfo;
    if (port.domain_number != wanted.domain || port.bus_number != wanted.bus || port.device_number != wanted.device) {
      return kit::WalkNext::kNext;
    }
    target.pf = info.uFunction;
    return kit::WalkNext::kStop;
  });
  if (!matched) {
    TraceLevel(1, "%s::%s: Exiting", kClass, body);
    return kCmdAdapterNotFound;
  }
  TraceLevel(1, "%s::%s: Got valid Phy Port Instance=%u", kClass, body, target.found.portIndex);
  const DvPhyAdapterInfo& info = target.found.adapterInfo;
  if (command != SriovCommand::kGet) {
    if (const std::uint32_t status = MakeStagedFilePath(sriov_text::kStagedPrefix,
                                                        AdapterIdentifier(target.found.portInfo), target.stagedPath);
        status != kCmdSuccess) {
      return status;
    }
  }
  TraceLevel(1, "%s::%s: Got valid adapter", kClass, body);

  const std::uint32_t oemMode = port::OemMode(info);
  if (IsTovoAdapter(info) && (oemMode == 6 || oemMode == 7)) {
    TraceLevel(4, "%s::%s: Adapter in Fsgt mode", kClass, body);
    return kCmdFsgtManaged;
  }
  if (OnOneGigPort(info, target.pf)) {
    TraceLevel(4, "%s::%s: Feature not supported for this port", kClass, body);
    return kCmdFeatureNotSupported;
  }

  // The first taken function of the matched port whose partition record reads.
  const PartitionRead read = ReadPartitionRecord(*target.found.port, info.nic_type, {kClass, body, true, false});
  objects::DvFunctionInfo readerInfo;
  if (!read.read || read.function->GetFunctionInfo(readerInfo) != objects::kDvOk) {
    TraceLevel(4, "%s::%s: valid Function not found for port %u", kClass, body, target.found.portIndex);
    return kCmdFunctionNotFound;
  }
  target.readerObject = read.functionObject;
  target.reader = read.function;
  target.readerPf = readerInfo.uFunction;
  target.record = read.record;
  target.singleFunction = sriov::SingleFunction(info, target.record);
  return target.singleFunction ? CollectPfs(target, body) : kCmdSuccess;
}

std::uint32_t AdapterSRIOVCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                      std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdGetCommon";
  SriovTarget target;
  const std::uint32_t status = Start(mode, args, SriovCommand::kGet, kBody, outputMode, target);
  if (status != kCmdSuccess) return status;
  ShowConfiguration(mode, target, outputMode, false);
  TraceLevel(1, "%s::%s: Exiting", kClass, kBody);
  return kCmdSuccess;
}

std::uint32_t AdapterSRIOVCmdsProcessor::CmdSetFileCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                          std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdSetFileCommon";
  SriovTarget target;
  std::uint32_t status = Start(mode, args, SriovCommand::kSetFile, kBody, outputMode, target);
  if (status != kCmdSuccess) return status;
  const DvPhyAdapterInfo& info = target.found.adapterInfo;

  kit::StagedFile file(target.stagedPath);
  const std::string owner = Owner(kBody);
  kit::StagingHooks hooks;
  hooks.owner = owner.c_str();
  hooks.create = [&](kit::StagedFile& f) {
    const std::uint32_t created = CreateSriovCfgFile(f, info, target.record, target.sfEnabled);
    if (created != kCmdSuccess) TraceLevel(4, "%s::%s: CreateSriovCfgFile failed", kClass, kBody);
    return created;
  };
  hooks.update = [&](const kit::StagedFile& f, kit::ChangeSet& changes) {
    const std::uint32_t refused = UpdateSriovCfgFile(args, info, target.record, f, changes);
    if (refused != kCmdSuccess) TraceLevel(4, "%s::%s: UpdateSriovCfgFile failed", kClass, kBody);
    return refused;
  };
  // A refused option still leaves a new file seeded from the adapter, but a read-only VF count
  // leaves the file as it was: nothing is written, a new one not even created.
  hooks.refusalCreates = [](std::uint32_t refused) { return refused != kCmdReadOnly; };
  hooks.readBack = [&](const kit::StagedFile& f) {
    const std::uint32_t read = ReadSriovCfgFile(f, info, target.record, target.sfEnabled);
    if (read != kCmdSuccess) TraceLevel(4, "%s::%s: ReadSriovCfgFile failed", kClass, kBody);
    return read;
  };
  if ((status = kit::StageChanges(file, hooks)) != kCmdSuccess) return Failed(mode, status, outputMode, false);
  ShowConfiguration(mode, target, outputMode, false);
  TraceLevel(1, "%s::%s: Exiting", kClass, kBody);
  return kCmdSuccess;
}

std::uint32_t AdapterSRIOVCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                      std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdSetCommon";
  SriovTarget target;
  std::uint32_t status = Start(mode, args, SriovCommand::kSet, kBody, outputMode, target);
  if (status != kCmdSuccess) return status;

  kit::StagedFile file(target.stagedPath);
  if (!file.Present() || file.Refused()) {
    TraceLevel(4, "%s::%s: %s file not present", kClass, kBody, target.stagedPath.c_str());
    return Failed(mode, kCmdFileError, outputMode, true);
  }
  if ((status = ReadSriovCfgFile(file, target.found.adapterInfo, target.record, target.sfEnabled)) != kCmdSuccess) {
    TraceLevel(4, "%s::%s: ReadSriovCfgFile failed", kClass, kBody);
    return Failed(mode, status, outputMode, true);
  }
  // The PFs' or the partition record's stores are one change of the adapter.
  VykmapiDeviceChange change;
  if ((status = WriteToAdapter(target, kBody)) != kCmdSuccess) return Failed(mode, status, outputMode, true);
  kit::CommitChange(change, kit::PlaceOf(target.found.portInfo), false);
  // Shown as written; the file goes only once the adapter took it.
  ShowConfiguration(mode, target, outputMode, true);
  if (file.Remove() != kCmdSuccess) TraceLevel(4, "%s::%s: %s not removed", kClass, kBody, target.stagedPath.c_str());
  TraceLevel(1, "%s::%s: Exiting", kClass, kBody);
  return kCmdSuccess;
}

}  // namespace skelder::cli
