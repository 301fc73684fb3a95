// setfunccfg of the nparCfg mode: a partition function's protocols and bandwidths staged in the
// NIC partition file. Every rule runs over the staged record and file before anything is
// written; the first that refuses ends the command with its status.

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/staging_options.h"
#include "cli/modes/npar_cfg/adapter_npar_staging.h"
#include "cli/modes/partition/adapter_partition_validation.h"
#include "cli/modes/partition/partition_flags.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using namespace npar_staging;
using namespace partition_flags;
using objects::DvPhyAdapterInfo;

constexpr const char* kClass = "AdapterNParCfgCmdsProcessor";
constexpr const char* kUpdate = "UpdateNParFuncCfgFile";

// The value word of a protocol option: one of the kit's switch words (any case), the empty word
// (no change), or another one.
enum class Switch : std::uint8_t { kOn, kOff, kEmpty, kOther };
constexpr kit::WordValue kSwitchWords[] = {{1, kit::kEnabledWord}, {0, kit::kDisabledWord}};
Switch SwitchOf(const std::string& word) {
  if (word.empty()) return Switch::kEmpty;
  const kit::WordValue* row = kit::FindWord(kSwitchWords, word);
  if (row == nullptr) return Switch::kOther;
  return row->value != 0 ? Switch::kOn : Switch::kOff;
}

// The value word of an option by the kit's lookup (the first occurrence of either name, any
// case, with a word after it).
std::optional<std::string> Option(const std::vector<std::string>& args, const char* longName, const char* shortName) {
  std::string value;
  if (!kit::OptionWord(args, longName, shortName, value)) return std::nullopt;
  return value;
}

// Everything the rules look at for one update.
struct Update {
  const DvPhyAdapterInfo& info;
  NParRecord& record;
  const kit::StagedFile& file;
  std::uint32_t n = 0;      // the function
  std::uint32_t ports = 0;  // the adapter's port count
  std::uint8_t flags = 0;   // the function's flags as the rules change them
  bool tkmoMode = false;    // a Tkmo-capable board whose staged mode is Tkmo
  bool ulmTkmoMode = false;

  bool TenGig() const { return info.nic_type == kNicTenGig; }
  // Function i lies on the port of n (never without a port count).
  bool SamePort(std::uint32_t i) const { return ports != 0 && i % ports == n % ports; }
  // n lies on a one-gigabit third or fourth port.
  bool OneGigPortFunction() const { return OnOneGigPort(info, n); }
  std::uint32_t Caps() const { return record.nuxx.func[n].capabilities & 0xFF; }
  std::uint8_t RecordFlags(std::uint32_t i) const {
    return TenGig() ? record.hoxx.func_cfg[i].flags : record.nuxx.func[i].flags;
  }
  void Change(std::uint8_t clear, std::uint8_t set) { flags = static_cast<std::uint8_t>((flags & ~clear) | set); }
  // The allocation of a current-family function that takes Ethernet.
  void EthernetAllocation() { record.nuxx.func[n].pf_allocation = n < 8 ? 16 : 8; }
  // A current-family board of the Wkb, Lka or Lkp line without Tkmo support, on which a port
  // carries one storage protocol.
  bool OneStorageProtocolPerPort() const {
    return (IsWkbAdapter(info) || IsLkaAdapter(info) || IsLkpAdapter(info)) && !IsTkmoSupported(info);
  }
};

// A rule's refusal, traced with the function.
std::uint32_t Refuse(std::uint32_t status, const char* why, std::uint32_t n) {
  TraceLevel(4, "%s::%s: %s (function %d)", kClass, kUpdate, why, static_cast<int>(n));
  return status;
}

// The current family: the other storage protocol may not be staged on the port's first function
// that can carry it (37).
std::uint32_t OtherStorageStaged(const Update& u, std::uint32_t otherCap) {
  if (!u.OneStorageProtocolPerPort()) return kCmdSuccess;
  for (std::uint32_t j = 0; j < 16; ++j) {
    if (!u.SamePort(j) || (u.record.nuxx.func[j].capabilities & otherCap) == 0) continue;
    const std::string key = FunctionFlagsKey(j);
    const std::optional<std::uint32_t> staged = kit::StagedNumber(u.file.Lines(), key, 8);
    if (!staged) return kCmdSuccess;
    TraceLevel(4, "%s::%s: LocalKey=%s, LocalValue=%u", kClass, kUpdate, key.c_str(), *staged);
    if ((*staged & otherCap) != 0) {
      TraceLevel(4, "%s::%s: %s and %s can't be enabled simultaneously in file", kClass, kUpdate, "Fcoe", "Iscsi");
      return kCmdExclusivityBroken;
    }
    return kCmdSuccess;
  }
  return kCmdSuccess;
}

// The 10G family: a storage protocol only on the functions a Tovo board gives it (2 and 3 on
// two ports, 4 to 7 on four), any on other port counts.
bool TovoStorageFunction(const Update& u) {
  if (!IsTovoAdapter(u.info)) return true;
  if (u.ports <= 2) return u.n == 2 || u.n == 3;
  if (u.ports == 4) return u.n >= 4 && u.n <= 7;
  return true;
}

// The 10G family: the new flags checked in the record as a whole.
std::uint32_t ValidateTenGig(Update& u, const char* what) {
  u.record.hoxx.func_cfg[u.n].flags = u.flags;
  const std::uint32_t status = PartitionChecks::ValidateNPar(u.info, u.record.hoxx, false);
  if (status != kCmdSuccess) TraceLevel(4, "%s::%s: ValidateNPar failed in %s", kClass, kUpdate, what);
  return status;
}

std::uint32_t Fcoe(Update& u, Switch word) {
  if (!u.TenGig()) {
    if ((u.Caps() & kFcoe) == 0) return Refuse(kCmdFeatureNotSupported, "Function is not FCoE capable", u.n);
    if (word == Switch::kOn) {
      if (const std::uint32_t s = OtherStorageStaged(u, kIscsi); s != kCmdSuccess) return s;
      u.Change(IsLkpAdapter(u.info) ? 0x06 : 0x36, 0x09);
    } else if (word == Switch::kOff) {
      u.Change(kFcoe, 0);
      if (u.tkmoMode) u.Change(0, kEnabled | kEthernet);
      if ((u.flags & (kEthernet | kIscsi)) == 0) u.Change(kEnabled, 0);
    }
    return kCmdSuccess;
  }
  if (!TovoStorageFunction(u)) return Refuse(kCmdInvalidParam, "FCoE is not supported on this function", u.n);
  if (u.ulmTkmoMode && u.n >= u.ports) {
    return Refuse(kCmdInvalidParam, "FCoE is not supported on this function in Tkmo mode", u.n);
  }
  if (u.OneGigPortFunction()) return Refuse(kCmdFeatureNotSupported, "FCoE not supported on 1G port", u.n);
  if (word == Switch::kOn) {
    // FCoE barred on the adapter: the check would drop it from the record, and set would write
    // the function without it.
    if (u.record.hoxx.prevent_fcoe != 0) {
      return Refuse(kCmdFeatureNotSupported, "FCoE is prevented on the adapter", u.n);
    }
    if (IsTovoAdapter(u.info)) {
      u.Change(0x06, 0x09);
    } else {
      bool iscsiSeen = false;
      for (std::uint32_t i = 0; i < 8; ++i) {
        if (!u.SamePort(i)) continue;
        const std::uint8_t flags = u.RecordFlags(i);
        if ((flags & kIscsi) != 0) {
          if (iscsiSeen) return Refuse(kCmdTooManyStorageFunctions, "Too many iSCSI functions on a port", u.n);
          iscsiSeen = true;
        }
        if ((flags & kFcoe) != 0 && i != u.n) {
          return Refuse(kCmdTooManyStorageFunctions, "Too many FCoE functions on a port", u.n);
        }
      }
      u.Change(0, 0x09);
    }
    return ValidateTenGig(u, "FCoE");
  }
  if (word == Switch::kOff) u.Change((u.flags & (kEthernet | kIscsi)) != 0 ? kFcoe : kFcoe | kEnabled, 0);
  return kCmdSuccess;
}

std::uint32_t Iscsi(Update& u, Switch word) {
  if (!u.TenGig()) {
    if ((u.Caps() & kIscsi) == 0) return Refuse(kCmdFeatureNotSupported, "Function is not iSCSI capable", u.n);
    if (word == Switch::kOn) {
      if (u.tkmoMode) return Refuse(kCmdProtocolNotSupported, "iSCSI is not supported in Tkmo mode", u.n);
      if (const std::uint32_t s = OtherStorageStaged(u, kFcoe); s != kCmdSuccess) return s;
      u.Change(IsLkpAdapter(u.info) ? 0x0A : 0x3A, 0x05);
      return kCmdSuccess;
    }
  } else {
    if (!TovoStorageFunction(u)) return Refuse(kCmdInvalidParam, "iSCSI is not supported on this function", u.n);
    if (u.OneGigPortFunction()) {
      return Refuse(kCmdFeatureNotSupported, "iSCSI not supported on 1G port", u.n);
    }
    if (word == Switch::kOn) {
      if (IsTovoAdapter(u.info)) {
        u.Change(0x0A, 0x05);
      } else {
        std::uint32_t storage = 0;
        for (std::uint32_t i = 0; i < 8; ++i) {
          if (!u.SamePort(i)) continue;
          const std::uint8_t flags = u.RecordFlags(i);
          if ((flags & kFcoe) != 0) ++storage;
          if ((flags & kIscsi) != 0 && i != u.n) ++storage;
        }
        if (storage > 1) return Refuse(kCmdTooManyStorageFunctions, "Too man storage functions on a port", u.n);
        u.Change(0, 0x05);
      }
      return ValidateTenGig(u, "iSCSI");
    }
  }
  if (word == Switch::kOff) u.Change((u.flags & (kEthernet | kFcoe)) != 0 ? kIscsi : kIscsi | kEnabled, 0);
  return kCmdSuccess;
}

std::uint32_t Ethernet(Update& u, Switch word) {
  if (word == Switch::kOff) {
    // Every port keeps Ethernet on its first function.
    if ((u.ports == 1 || u.ports == 2 || u.ports == 4) && u.n < u.ports) {
      return Refuse(kCmdInvalidParam, "Ethernet can not disabled on this function", u.n);
    }
    if (u.TenGig()) {
      u.Change((u.flags & (kIscsi | kFcoe)) != 0 ? kEthernet : kEthernet | kEnabled, 0);
      return kCmdSuccess;
    }
    if ((u.Caps() & kEthernet) == 0) return Refuse(kCmdFeatureNotSupported, "Function is not NIC capable", u.n);
    if (u.tkmoMode) {
      // In Tkmo mode a function without Ethernet is an FCoE function.
      if ((u.Caps() & kFcoe) == 0) return Refuse(kCmdReadOnly, "Ethernet is read-only in Tkmo mode", u.n);
      u.Change(0, kFcoe | kEnabled);
    }
    u.Change(IsLkpAdapter(u.info) ? kEthernet : kEthernet | kRoce | kIwarp, 0);
    if ((u.flags & (kIscsi | kFcoe)) == 0) u.Change(kEnabled, 0);
  } else if (word == Switch::kOn) {
    if (!u.TenGig()) {
      if (u.tkmoMode) return Refuse(kCmdReadOnly, "Ethernet is read-only in Tkmo mode", u.n);
      u.EthernetAllocation();
    }
    u.Change(kIscsi | kFcoe, kEnabled | kEthernet);
  }
  return kCmdSuccess;
}

std::uint32_t Roce(Update& u, Switch word) {
  if (u.TenGig()) return Refuse(kCmdFeatureNotSupported, "RoCE is not supported for the adapter", u.n);
  if ((u.Caps() & kRoce) == 0) return Refuse(kCmdFeatureNotSupported, "Function is not RoCE capable", u.n);
  if (IsLkpAdapter(u.info)) return Refuse(kCmdReadOnly, "RoCE is a read-only feature", u.n);
  if (u.tkmoMode && (u.flags & kEthernet) == 0) {
    return Refuse(kCmdRdmaWithoutEthernet, "RoCE is not supported in Tkmo mode for disabled ethernet port", u.n);
  }
  if (word == Switch::kOn) {
    u.Change(kIscsi | kFcoe, kRoce | kEthernet | kEnabled);
    u.EthernetAllocation();
  } else if (word == Switch::kOff) {
    u.Change((u.flags & (kEthernet | kIscsi | kFcoe)) != 0 ? kRoce : kRoce | kEnabled, 0);
  }
  return kCmdSuccess;
}

// The options of setfunccfg. The bandwidths are rows of the kit's option table (a number of 0 to
// 100 through the typed converter of the function's Max_BW or Min_BW line). The protocol options
// cannot be: a row stages one key's text from its word alone, while each protocol rule runs its
// own checks before its word is looked at and changes the flags byte (and the allocation) that
// the later rules see; they stay rules in this order, looked up by the kit.
using ProtocolRule = std::uint32_t (*)(Update&, Switch);
struct ProtocolOption {
  const char* longName;
  const char* shortName;
  const char* name;
  ProtocolRule rule;  // null: refused on every adapter
};
// In this order, whatever the order of the words: each sees the flags the earlier ones left.
constexpr ProtocolOption kProtocols[] = {
    {"--fcoe", "-f", "FCoE", &Fcoe},
    {"--iscsi", "-c", "iSCSI", &Iscsi},
    {"--ethernet", "-e", "Ethernet", &Ethernet},
    {"--roce", "-r", "RoCE", &Roce},
    {"--iwarp", "-p", "iWARP", nullptr},
};

std::uint32_t ProtocolOptions(const std::vector<std::string>& args, Update& u) {
  for (const ProtocolOption& option : kProtocols) {
    const std::optional<std::string> value = Option(args, option.longName, option.shortName);
    if (!value) continue;
    if (option.rule == nullptr) {
      return Refuse(kCmdFeatureNotSupported, "iWARP is not supported for the adapter", u.n);
    }
    // A word other than the two is refused once the option's own checks have passed (an empty
    // word changes nothing).
    const Switch word = SwitchOf(*value);
    if (const std::uint32_t s = option.rule(u, word); s != kCmdSuccess) return s;
    if (word == Switch::kOther) {
      TraceLevel(4, "%s::%s: %s takes Enabled or Disabled, not %s", kClass, kUpdate, option.name, value->c_str());
      return kCmdInvalidParam;
    }
  }
  return kCmdSuccess;
}

const kit::DecimalConverter kTypedBandwidth({.limit = 100});

kit::OptionRow BandwidthOption(const char* longName, const char* shortName, std::string key) {
  return {longName, shortName, std::move(key), &kTypedBandwidth, kit::EmptyWord::kRefused, kCmdInvalidParam};
}

// A bandwidth option: 0 with its staged text and value in `changes` and `typed` (nothing when the
// option is not given), or its refusal. A function of a one-gigabit port, and Tkmo mode, make it
// read-only (47) before its number is read: a check the table has no place for.
std::uint32_t Bandwidth(const std::vector<std::string>& args, const Update& u, const kit::OptionRow& row,
                        const char* name, kit::ChangeSet& changes, std::optional<std::uint32_t>& typed) {
  const std::optional<std::string> value = Option(args, row.longName, row.shortName);
  if (!value) return kCmdSuccess;
  if (u.OneGigPortFunction()) return Refuse(kCmdReadOnly, (std::string(name) + " Read-only for this port").c_str(), u.n);
  if (u.tkmoMode) return Refuse(kCmdReadOnly, (std::string(name) + " is read-only in Tkmo mode").c_str(), u.n);
  const std::optional<std::string> text = u.TenGig() ? kit::OptionText(row, TenGigKeys(u.info), u.record.hoxx, *value)
                                                     : kit::OptionText(row, CurrentKeys(u.info), u.record.nuxx, *value);
  std::uint32_t number = 0;
  if (!text || !kit::ReadDecimalWord(*text, number)) {
    TraceLevel(4, "%s::%s: %s takes 0 to 100, not %s", kClass, kUpdate, name, value->c_str());
    return row.refusal;
  }
  changes[row.key] = *text;
  typed = number;
  return kCmdSuccess;
}

// The rules in their order over the function of the second word.
std::uint32_t FunctionChanges(const std::vector<std::string>& args, const DvPhyAdapterInfo& info, NParRecord& record,
                              const kit::StagedFile& file, kit::ChangeSet& changes) {
  if (args.size() < 2) {
    TraceLevel(1, "%s::%s: Invalid number of arguments", kClass, kUpdate);
    return kCmdInvalidParam;
  }
  const std::uint32_t functions = FunctionCount(info.nic_type);
  std::uint8_t typed = 0;
  if (functions == 0) return kCmdInvalidParam;
  if (!kit::ReadDecimalWord(args[1], typed) || typed >= functions) {
    TraceLevel(4, "%s::%s: Invalid Function Number %s", kClass, kUpdate, args[1].c_str());
    return kCmdInvalidParam;
  }
  Update u{info, record, file};
  u.n = typed;
  u.ports = info.max_phy_ports;
  if (!FunctionHasLines(info, u.n)) {
    return Refuse(kCmdInvalidParam, "Invalid Function Number for single port adapter", u.n);
  }
  if (u.n > u.ports && u.OneGigPortFunction()) {
    return Refuse(kCmdInvalidParam, "Invalid Function Number for quad-port adapter", u.n);
  }
  if (IsVardenNuxxAdapter(info)) {
    bool epMode = false;
    for (std::uint32_t i = functions / 2; i < functions && !u.TenGig(); ++i) {
      if ((u.RecordFlags(i) & (kEnabled | kEthernet)) == (kEnabled | kEthernet)) epMode = true;
    }
    if (!epMode && u.n >= functions / 2) {
      TraceLevel(4, "%s::%s: Invalid Function Number in non EP mode", kClass, kUpdate);
      return kCmdNotSupported;
    }
  }
  TraceLevel(1, "%s::%s: Got function number=%d", kClass, kUpdate, static_cast<int>(u.n));

  // The staged mode word, on the boards that take Tkmo mode.
  const bool tkmoBoard = u.TenGig() ? IsUlmHoxxBoard(info) : IsTkmoSupported(info);
  const std::uint32_t nicFlags = tkmoBoard ? kit::StagedNumber(file.Lines(), kNicFlagsKey, 32).value_or(0) : 0;
  u.tkmoMode = IsTkmoSupported(info) && (nicFlags & kTkmoMode) != 0;
  u.ulmTkmoMode = IsUlmHoxxBoard(info) && (nicFlags & kTkmoMode) != 0;

  // Protocols only for a function whose flags are staged.
  const std::string flagsKey = FunctionFlagsKey(u.n);
  if (const std::optional<std::uint32_t> staged = kit::StagedNumber(file.Lines(), flagsKey, 8)) {
    u.flags = static_cast<std::uint8_t>(*staged);
    if (const std::uint32_t s = ProtocolOptions(args, u); s != kCmdSuccess) return s;
    changes[flagsKey] = std::to_string(u.flags);
    TraceLevel(1, "%s::%s: Function %d, Key=%s, Value=%s", kClass, kUpdate, static_cast<int>(u.n), flagsKey.c_str(),
               changes[flagsKey].c_str());
    if (!u.TenGig()) {
      const std::string key = PfAllocationKey(u.n);
      changes[key] = std::to_string(static_cast<std::int32_t>(record.nuxx.func[u.n].pf_allocation));
      TraceLevel(1, "%s::%s: Function %d, Key=%s, Value=%s", kClass, kUpdate, static_cast<int>(u.n), key.c_str(),
                 changes[key].c_str());
    }
  }

  std::uint32_t maximum = kit::StagedNumber(file.Lines(), MaxBandwidthKey(u.n), 8).value_or(0);
  std::uint32_t minimum = kit::StagedNumber(file.Lines(), MinBandwidthKey(u.n), 8).value_or(0);
  std::optional<std::uint32_t> typedMax;
  std::optional<std::uint32_t> typedMin;
  const kit::OptionRow maxOption = BandwidthOption("--max-bw", "-w", MaxBandwidthKey(u.n));
  if (const std::uint32_t s = Bandwidth(args, u, maxOption, "max-bw", changes, typedMax); s != kCmdSuccess) return s;
  if (typedMax) maximum = *typedMax;
  const kit::OptionRow minOption = BandwidthOption("--min-bw", "-m", MinBandwidthKey(u.n));
  if (const std::uint32_t s = Bandwidth(args, u, minOption, "min-bw", changes, typedMin); s != kCmdSuccess) return s;
  if (typedMin) minimum = *typedMin;
  if (minimum > maximum) {
    TraceLevel(4, "%s::%s: BW(%d) for function(%d) greater than max(%d) allowed", kClass, kUpdate,
               static_cast<int>(minimum), static_cast<int>(u.n), static_cast<int>(maximum));
    return kCmdValueTooLarge;
  }
  return kCmdSuccess;
}

}  // namespace

std::uint32_t AdapterNParCfgCmdsProcessor::UpdateNParFuncCfgFile(const std::vector<std::string>& args,
                                                                 const DvPhyAdapterInfo& info, NParRecord& record,
                                                                 const kit::StagedFile& file,
                                                                 kit::ChangeSet& changes) {
  TraceLevel(1, "%s::%s: Entered", kClass, kUpdate);
  kit::ChangeSet found;
  const std::uint32_t status = FunctionChanges(args, info, record, file, found);
  if (status == kCmdSuccess) changes.merge(found);
  TraceLevel(1, "%s::%s: Exiting, status %u", kClass, kUpdate, status);
  return status;
}

std::uint32_t AdapterNParCfgCmdsProcessor::CmdSetFuncCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                               std::uint32_t outputMode) {
  return RunStaging(mode, args, outputMode, NParCommand::kSetFuncCfg, "CmdSetFuncCfgCommon",
                    [](const std::vector<std::string>& words, NParTarget& target, const kit::StagedFile& file,
                       kit::ChangeSet& changes) {
                      return UpdateNParFuncCfgFile(words, target.found.step.adapterInfo, target.record, file, changes);
                    });
}

}  // namespace skelder::cli
