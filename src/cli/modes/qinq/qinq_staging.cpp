// The qinq staging commands: setportcfg (a port's VLAN mode and what it asks of the port's
// functions) and setfunccfg (a function's VLAN id, priority and pool). Each command's changes are
// checked against the staged file, the file as they would leave it is checked whole, and only
// then are they written, in one replacement: a refused command leaves the file as it was (or,
// when there was none, the file created from the adapter's table).

#include <functional>
#include <optional>

#include "cli/cmd_line_parser.h"
#include "cli/cmd_status.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/qinq/adapter_qinq_cmds_processor.h"
#include "cli/modes/qinq/qinq_adapter.h"
#include "cli/modes/qinq/qinq_checks.h"
#include "cli/modes/qinq/qinq_staged_file.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "AdapterQinQCmdsProcessor";

// The value word of an option (long or short name, any case; the first one counts); false when
// the option is not there or is the last word.
bool Option(const std::vector<std::string>& args, const char* longName, const char* shortName, std::string& value) {
  std::vector<std::string> words = args;
  return CmdLineParser::GetOptionValue(words, longName, shortName, value) == 1;
}

// A function's entries emptied: no id, priority 0 and no pool.
void EmptyFunction(std::uint32_t function, kit::ChangeSet& changes) {
  changes.insert_or_assign(qinq::VlanIdKey(function), std::string(1, '0'));
  changes.insert_or_assign(qinq::PriorityKey(function), std::string(1, '0'));
  changes.insert_or_assign(qinq::PoolKey(function), std::string());
}

// Functions n to 7 of a single-function adapter of n ports (none of them is a function) emptied.
void ResetSpareFunctions(std::uint8_t ports, bool multiFunction, kit::ChangeSet& changes) {
  if (multiFunction) return;
  for (std::uint32_t f = ports; f < qinq::kFunctions; ++f) EmptyFunction(f, changes);
}

// The number word of a port (below n) or function (its limit): false with the trace.
bool NumberWord(const std::string& word, std::uint64_t limit, std::uint8_t& number, const char* routine,
                const char* what) {
  if (kit::ReadDecimalWord(word, number, limit)) return true;
  TraceLevel(kTraceDebug, "%s::%s: Invalid %s Number", kOwner, routine, what);
  return false;
}

// One staged VLAN id (16 bits); nothing, traced, when the entry is missing.
std::optional<std::uint32_t> StagedVlanId(const kit::StagedLines& lines, std::uint32_t function, const char* routine,
                                          const char* trace) {
  const std::optional<std::uint32_t> id = qinq::StagedNumber(lines, qinq::VlanIdKey(function), 16);
  if (!id) TraceLevel(kTraceDebug, "%s::%s: %s", kOwner, routine, trace);
  return id;
}

// The count of a pool with a VLAN id against the limit: 0, 6 (an id of 0 or above 4094), 17.
std::uint32_t CheckPoolCount(std::string_view pool, std::uint16_t vlanId, const char* routine) {
  const std::int32_t count = GetVlanIdPoolCount(pool, vlanId);
  if (count == kInvalidPoolCount) {
    TraceLevel(kTraceDebug, "%s::%s: VLAN ID Pool value is 0 or greater than 4094", kOwner, routine);
    return kCmdInvalidParam;
  }
  if (count > kMaxVlanIdsInUse) {
    TraceLevel(kTraceDebug, "%s::%s: VLAN ID Pool Count=%d, max supported=%d", kOwner, routine, count,
               kMaxVlanIdsInUse);
    return qinq::kTooManyVlanIds;
  }
  return kCmdSuccess;
}

// A typed pool by the kit's rule (ids, ranges, one separator between items, a line's length):
// the text to stage, or 6.
std::uint32_t CheckPoolWord(const std::string& pool, std::string& staged, const char* routine) {
  if (std::optional<std::string> text = qinq::TypedPool(pool)) {
    staged = std::move(*text);
    return kCmdSuccess;
  }
  TraceLevel(kTraceDebug, "%s::%s: VLAN ID Pool is not a list of ids and ranges of 1 to 4094 a line holds", kOwner,
             routine);
  return kCmdInvalidParam;
}

// A staging command's own part: its checks against the staged lines and its changes. 0 with the
// changes; otherwise the refusal, with what failed in `failed`.
using Stage = std::function<std::uint32_t(const qinq::QinQAdapter& adapter, const kit::StagedFile& file,
                                          kit::ChangeSet& changes, const char*& failed)>;

// What both staging commands do: the adapter check, then the kit's staging road with the mode's
// hooks (the file created from the adapter's table when there is none, the command's part, the
// file as the changes would leave it checked whole, `checkFailed` traced when it is refused, the
// file read back over the table), and the staged table shown. A refusal writes only a pending
// creation.
std::uint32_t RunStaging(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode,
                         const char* routine, const Stage& stage, const char* checkFailed) {
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, routine);
  constexpr qinq::RebootField kNoReboot = qinq::RebootField::kOff;
  qinq::QinQAdapter adapter;
  if (const std::uint32_t status = qinq::CheckQinQAdapter(mode, args, outputMode, kNoReboot, adapter);
      status != kCmdSuccess) {
    return status;
  }
  std::string path;
  if (const std::uint32_t status = AdapterStagedFilePath(qinq::kStagedPrefix, adapter.found, path);
      status != kCmdSuccess) {
    return qinq::DisplayError(mode, status, outputMode, kNoReboot);
  }
  kit::StagedFile file(path, qinq::kStagedFields);
  const std::string owner = std::string(kOwner) + "::" + routine;
  const kit::KeyTable<VLAN_TABLE> keys = qinq::QinQKeys(adapter.ports);
  VLAN_TABLE table = adapter.table;
  kit::StagingHooks hooks;
  hooks.owner = owner.c_str();
  hooks.created = "created from the adapter's table";
  hooks.previewRefused = "file ops failed";
  hooks.writeFailed = true;
  hooks.create = [&](kit::StagedFile& f) {
    kit::EnsureCreated(f, keys, adapter.table);
    return std::uint32_t{kCmdSuccess};
  };
  hooks.update = [&](const kit::StagedFile& f, kit::ChangeSet& changes) {
    const char* failed = "";
    const std::uint32_t refused = stage(adapter, f, changes, failed);
    if (refused != kCmdSuccess) TraceLevel(kTraceDebug, "%s::%s: %s", kOwner, routine, failed);
    return refused;
  };
  // The file as the changes would leave it, checked whole.
  hooks.check = [&](const kit::StagedLines& staged, kit::ChangeSet&) {
    const std::uint32_t refused =
        qinq::ValidateVlanIdPool(staged, adapter.ports, adapter.partitionFlags, qinq::UnstagedPools(adapter.table));
    if (refused != kCmdSuccess) TraceLevel(kTraceDebug, "%s::%s: %s", kOwner, routine, checkFailed);
    return refused;
  };
  hooks.readBack = [&](const kit::StagedFile& f) {
    const std::uint32_t read = qinq::ReadQinQFile(f.Lines(), adapter.ports, table);
    if (read != kCmdSuccess) TraceLevel(kTraceDebug, "%s::%s: ReadQinQFile failed", kOwner, routine);
    return read;
  };
  if (const std::uint32_t status = kit::StageChanges(file, hooks); status != kCmdSuccess) {
    return qinq::DisplayError(mode, status, outputMode, kNoReboot);
  }
  qinq::DisplayAdapterQinQ(mode, adapter.ports, adapter.partitionFlags, outputMode, kNoReboot, table);
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, routine);
  return kCmdSuccess;
}

}  // namespace

std::uint32_t AdapterQinQCmdsProcessor::UpdatePortQinQFile(const std::vector<std::string>& args, std::uint8_t ports,
                                                           std::uint32_t partitionFlags, const kit::StagedLines& lines,
                                                           kit::ChangeSet& changes) {
  static constexpr const char* kName = "UpdatePortQinQFile";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kName);
  if (args.size() < 2) {
    TraceLevel(kTraceInformation, "%s::%s: Invalid number of arguments", kOwner, kName);
    return kCmdInvalidParam;
  }
  std::uint8_t port = 0;
  if (ports == 0 || !NumberWord(args[1], ports - 1u, port, kName, "Port")) return kCmdInvalidParam;
  TraceLevel(kTraceInformation, "%s::%s: Got port number=%u", kOwner, kName, port);
  std::string word;
  if (!Option(args, "--vlan-mode", "-m", word)) return kCmdSuccess;
  const std::optional<qinq::VlanMode> mode = qinq::TypedVlanMode(word);
  if (!mode) {
    TraceLevel(kTraceDebug, "%s::%s: the VLAN mode is not Normal, Filtering or QinQ", kOwner, kName);
    return kCmdInvalidParam;
  }
  kit::ChangeSet pending;
  pending[qinq::PortModeKey(port)] = std::to_string(static_cast<unsigned>(*mode));
  TraceLevel(kTraceInformation, "%s::%s: Port %u Key=%s", kOwner, kName, port, qinq::PortModeKey(port).c_str());
  const bool multiFunction = qinq::MultiFunction(partitionFlags);
  const std::vector<std::uint32_t> functions = qinq::FunctionsOfPort(port, ports, multiFunction);
  if (*mode == qinq::kNormal) {
    for (std::uint32_t f : functions) EmptyFunction(f, pending);
  } else if (*mode == qinq::kQinQ) {
    // The port's functions must hold different VLAN ids wherever they hold one.
    for (std::size_t i = 0; multiFunction && i < functions.size(); ++i) {
      const std::optional<std::uint32_t> id =
          StagedVlanId(lines, functions[i], kName, "Unable to read VLAN ID for function from file");
      if (!id) return kCmdFileError;
      if (*id == 0) continue;
      for (std::size_t j = i + 1; j < functions.size(); ++j) {
        const std::optional<std::uint32_t> other =
            StagedVlanId(lines, functions[j], kName, "Unable to read VLAN ID for other function from file");
        if (!other) return kCmdFileError;
        if (*other == *id) {
          TraceLevel(kTraceDebug, "%s::%s: Same VLAN ID %u in use by functions %u and %u", kOwner, kName, *id,
                     functions[i], functions[j]);
          return qinq::kVlanIdInUse;
        }
      }
    }
    for (std::uint32_t f : functions) pending.insert_or_assign(qinq::PoolKey(f), std::string());
  }
  ResetSpareFunctions(ports, multiFunction, pending);
  changes = std::move(pending);
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, kName);
  return kCmdSuccess;
}

std::uint32_t AdapterQinQCmdsProcessor::UpdateFuncQinQFile(const std::vector<std::string>& args, std::uint8_t ports,
                                                           std::uint32_t partitionFlags, const kit::StagedLines& lines,
                                                           kit::ChangeSet& changes, const qinq::LivePools& live) {
  static constexpr const char* kName = "UpdateFuncQinQFile";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kName);
  if (args.size() < 2 || ports == 0) {
    TraceLevel(kTraceInformation, "%s::%s: Invalid number of arguments", kOwner, kName);
    return kCmdInvalidParam;
  }
  const bool multiFunction = qinq::MultiFunction(partitionFlags);
  std::uint8_t function = 0;
  if (!NumberWord(args[1], multiFunction ? qinq::kFunctions - 1 : ports - 1u, function, kName, "Function")) {
    return kCmdInvalidParam;
  }
  TraceLevel(kTraceInformation, "%s::%s: Got function number=%u", kOwner, kName, function);
  const std::uint32_t port = function % ports;
  const std::optional<std::uint32_t> mode = qinq::StagedNumber(lines, qinq::PortModeKey(port), 8);
  if (!mode) {
    TraceLevel(kTraceDebug, "%s::%s: Unable to read VLAN Mode from file", kOwner, kName);
    return kCmdFileError;
  }
  TraceLevel(kTraceInformation, "%s::%s: VlanMode=%u", kOwner, kName, *mode);
  if (*mode == qinq::kNormal) {
    TraceLevel(kTraceDebug, "%s::%s: VLAN parameters are read-only in Normal Mode", kOwner, kName);
    return qinq::kReadOnlyInVlanMode;
  }
  std::string idWord, priorityWord, pool;
  const bool hasId = Option(args, "--vlan-id", "-d", idWord);
  const bool hasPriority = Option(args, "--vlan-priority", "-p", priorityWord);
  const bool hasPool = Option(args, "--vlan-id-pool", "-l", pool);
  kit::ChangeSet pending;
  std::uint16_t vlanId = 0;
  if (hasId) {
    const std::optional<std::uint16_t> typed = qinq::TypedVlanId(idWord);
    if (!typed) {
      TraceLevel(kTraceDebug, "%s::%s: the VLAN ID is not a number of 0 to 4094", kOwner, kName);
      return kCmdInvalidParam;
    }
    vlanId = *typed;
    if (*mode == qinq::kQinQ && multiFunction) {
      for (std::uint32_t other : qinq::FunctionsOfPort(port, ports, true)) {
        if (other == function) continue;
        const std::optional<std::uint32_t> id =
            StagedVlanId(lines, other, kName, "Unable to read VLAN ID for other functions from file");
        if (!id) return kCmdFileError;
        if (*id == vlanId) {
          TraceLevel(kTraceDebug, "%s::%s: Same VLAN ID in use by other functions", kOwner, kName);
          return qinq::kVlanIdInUse;
        }
      }
    } else if (*mode == qinq::kFiltering) {
      std::string counted;
      if (hasPool) {
        if (const std::uint32_t status = CheckPoolWord(pool, counted, kName); status != kCmdSuccess) return status;
      } else if (const std::optional<std::string> staged = qinq::StagedPool(lines, function, live)) {
        counted = *staged;
      } else {
        TraceLevel(kTraceDebug, "%s::%s: Unable to read VLAN ID Pool from file", kOwner, kName);
        return kCmdFileError;
      }
      if (const std::uint32_t status = CheckPoolCount(counted, vlanId, kName); status != kCmdSuccess) return status;
    }
    pending[qinq::VlanIdKey(function)] = std::to_string(vlanId);
  }
  if (hasPriority) {
    const std::optional<std::uint8_t> priority = qinq::TypedPriority(priorityWord);
    if (!priority) {
      TraceLevel(kTraceDebug, "%s::%s: the VLAN priority is not a number of 0 to 7", kOwner, kName);
      return kCmdInvalidParam;
    }
    pending[qinq::PriorityKey(function)] = std::to_string(*priority);
  }
  if (hasPool) {
    if (*mode == qinq::kQinQ) {
      TraceLevel(kTraceDebug, "%s::%s: VLAN ID Pool is read-only in QinQ Mode", kOwner, kName);
      return qinq::kReadOnlyInVlanMode;
    }
    if (!hasId) {
      const std::optional<std::uint32_t> id =
          StagedVlanId(lines, function, kName, "Unable to read VLAN ID from file");
      if (!id) return kCmdFileError;
      vlanId = static_cast<std::uint16_t>(*id);
    }
    std::string staged;
    if (const std::uint32_t status = CheckPoolWord(pool, staged, kName); status != kCmdSuccess) return status;
    if (const std::uint32_t status = CheckPoolCount(staged, vlanId, kName); status != kCmdSuccess) return status;
    pending[qinq::PoolKey(function)] = staged;
  }
  ResetSpareFunctions(ports, multiFunction, pending);
  for (const auto& [key, value] : pending) {
    TraceLevel(kTraceInformation, "%s::%s: Function %u Key=%s", kOwner, kName, function, key.c_str());
  }
  changes = std::move(pending);
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, kName);
  return kCmdSuccess;
}

std::uint32_t AdapterQinQCmdsProcessor::CmdSetPortCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                            std::uint32_t outputMode) {
  static constexpr const char* kName = "CmdSetPortCfgCommon";
  auto stage = [&args](const qinq::QinQAdapter& adapter, const kit::StagedFile& file, kit::ChangeSet& changes,
                       const char*& failed) -> std::uint32_t {
    // The port's mode entry must be there to be changed.
    failed = "ReadPortQinQVlanModeFromFile failed";
    std::uint8_t port = 0;
    if (args.size() < 2 || adapter.ports == 0 || !NumberWord(args[1], adapter.ports - 1u, port, kName, "Port")) {
      return kCmdInvalidParam;
    }
    if (!file.Value(qinq::PortModeKey(port))) {
      TraceLevel(kTraceDebug, "%s::%s: Unable to read VLAN Mode from file", kOwner, kName);
      return kCmdFileError;
    }
    failed = "UpdatePortQinQFile failed";
    return UpdatePortQinQFile(args, adapter.ports, adapter.partitionFlags, file.Lines(), changes);
  };
  return RunStaging(mode, args, outputMode, kName, stage, "ValidateVlanIdPool failed");
}

std::uint32_t AdapterQinQCmdsProcessor::CmdSetFuncCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                            std::uint32_t outputMode) {
  static constexpr const char* kName = "CmdSetFuncCfgCommon";
  auto stage = [&args](const qinq::QinQAdapter& adapter, const kit::StagedFile& file, kit::ChangeSet& changes,
                       const char*& failed) -> std::uint32_t {
    // Every function's id, pool and priority must be there: the command reads and may change them
    // (a live pool no line holds stands for its missing line).
    failed = "ReadOldVlanIdPoolFromQinQFile failed";
    const qinq::LivePools live = qinq::UnstagedPools(adapter.table);
    for (std::uint32_t f = 0; f < qinq::kFunctions; ++f) {
      for (const std::string& key : {qinq::VlanIdKey(f), qinq::PoolKey(f), qinq::PriorityKey(f)}) {
        if (file.Value(key) || (key == qinq::PoolKey(f) && live.contains(f))) continue;
        TraceLevel(kTraceDebug, "%s::%s: Unable to read %s from file", kOwner, kName, key.c_str());
        return kCmdFileError;
      }
    }
    failed = "UpdateFuncQinQFile failed";
    return UpdateFuncQinQFile(args, adapter.ports, adapter.partitionFlags, file.Lines(), changes, live);
  };
  // In single-function mode the check looks at no function beyond the ports' own, so emptying
  // the pools of functions n to 7 would not let it pass: a refusal is final in either mode.
  return RunStaging(mode, args, outputMode, kName, stage, "ValidateVlanIdPool failed");
}

}  // namespace skelder::cli
