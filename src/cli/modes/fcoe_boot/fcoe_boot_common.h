#pragma once
// What the two FCoE boot configuration modes of `port` share (fcoebootcfg, the 10G family, and
// fcoebootcfgnuxx, the current family): their nine command rows and the bodies behind them, the
// names and nesting of their answer, the staged file "/tmp/FCoEBootCfg_<port identifier>" with
// its target keys, the target number of settgtparams, the walk to a port's first function with a
// device, and the staging road over a family's key and option tables. Each family keeps its own
// status texts, the checks of its preamble, its record, its answer's general fields and its
// writes (FcoeBootMode below).

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/hex_groups_converter.h"
#include "cli/modes/kit/staging_options.h"
#include "cli/modes/fcoe_boot/fcoe_boot_blocks.h"
#include "cli/modes/kit/resolved_port.h"
#include "objects/function/dv_function.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli::fcoe_boot {

// Output names and value words of both modes.
inline constexpr const char* kAnswerType = "FCoEBootConfiguration";
inline constexpr const char* kRebootRequired = "Reboot Required";
inline constexpr const char* kInfoField = "FCOEBootInfo";
inline constexpr const char* kInfoType = "FCOEBootInfoList";
inline constexpr const char* kGeneralField = "General Parameters";
inline constexpr const char* kGeneralType = "GeneralParametersList";
inline constexpr const char* kTargetsField = "Boot Targets";
inline constexpr const char* kTargetType = "BootTargetList";
inline constexpr const char* kTargetNumber = "Target Number";
inline constexpr const char* kConnect = "Connect";
inline constexpr const char* kPortWwn = "Port WWN";
inline constexpr const char* kBootLun = "Boot LUN";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kDisabled = "Disabled";

// The command rows, in the order and with the ids both modes share.
enum : std::uint32_t {
  kIdGet = 0,
  kIdSetGenParams = 1,
  kIdSetTgtParams = 2,
  kIdSet = 3,
  kIdHelp = 4,
  kIdGetCli = 5,
  kIdSetGenParamsCli = 6,
  kIdSetTgtParamsCli = 7,
  kIdSetCli = 8,
};
inline constexpr const char* kGetDescription = "get Kolvan Physical Port FCoE Boot Configuration";
inline constexpr const char* kSetGenDescription =
    "set Kolvan Physical Port FCoE Boot Configuration General Parameters in a file";
inline constexpr const char* kSetTgtDescription =
    "set Kolvan Physical Port FCoE Boot Configuration Target Parameters in a file";
inline constexpr const char* kSetDescription = "set Kolvan Physical Port FCoE Boot Configuration";
inline constexpr const char* kHelpTitle = "port FCoE boot cfg";

template <kit::CommandBody Get, kit::CommandBody SetGen, kit::CommandBody SetTgt, kit::CommandBody Set>
constexpr std::array<CmdRow, 9> CommandRows() {
  return {{
      {"get", kGetDescription, kIdGet, &kit::RunBody<Get, kOutputXml>, false},
      {"setgenparams", kSetGenDescription, kIdSetGenParams, &kit::RunBody<SetGen, kOutputXml>, false},
      {"settgtparams", kSetTgtDescription, kIdSetTgtParams, &kit::RunBody<SetTgt, kOutputXml>, false},
      {"set", kSetDescription, kIdSet, &kit::RunBody<Set, kOutputXml>, false},
      {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
      {"getcli", kGetDescription, kIdGetCli, &kit::RunBody<Get, kOutputText>},
      {"setgenparamscli", kSetGenDescription, kIdSetGenParamsCli, &kit::RunBody<SetGen, kOutputText>},
      {"settgtparamscli", kSetTgtDescription, kIdSetTgtParamsCli, &kit::RunBody<SetTgt, kOutputText>},
      {"setcli", kSetDescription, kIdSetCli, &kit::RunBody<Set, kOutputText>},
  }};
}
inline constexpr kit::UsageLine kUsages[] = {
    {kIdGetCli, "Usage: get [port identifier]\r\n"},
    {kIdSetGenParamsCli, "Usage: setgenparamscli [port identifier]\r\n"},
    {kIdSetTgtParamsCli, "Usage: settgtparamscli [port identifier]\r\n"},
    {kIdSetCli, "Usage: set [port identifier]\r\n"},
};

// The answers. A success shows "Message" "Success", then "Reboot Required" true after a set,
// then the configuration; a failure shows "Reboot Required" false first (a set), the status's
// text and an empty information list. Both answer `status`.
void WriteConfiguration(Serializer& out, std::uint32_t outputMode, const kit::GetAnswer& answer,
                        const kit::FieldList& general, const std::vector<kit::FieldList>& targets, bool afterSet);
std::uint32_t WriteFailure(Serializer& out, std::uint32_t outputMode, const kit::GetAnswer& answer,
                           std::uint32_t status, bool withReboot);

// One boot target's fields as both modes show them.
kit::FieldList TargetFields(std::uint32_t number, bool connected, std::span<const std::uint8_t> wwn, std::uint32_t lun);
const char* SwitchText(bool on);
// The eight targets of a view (TargetFlags, PortWwn and BootLun of target n), 0 to 7.
template <class View>
std::vector<kit::FieldList> TargetsOf(const View& view) {
  std::vector<kit::FieldList> targets;
  for (std::uint32_t n = 0; n < kTargetCount; ++n) {
    targets.push_back(TargetFields(n, (kit::FieldNumber(view.TargetFlags(n)) & 0x1) != 0, view.PortWwn(n),
                                   static_cast<std::uint32_t>(kit::FieldNumber(view.BootLun(n)))));
  }
  return targets;
}

// The staged file of the port the first word names: 0 and its path; 6 for a word holding "/"
// (never part of a path) or one the path rule refuses. The name comes from the matched
// identifier's numbers, so two spellings of one identifier share the file.
std::uint32_t StagedPath(const std::vector<std::string>& args, std::string& path);

// A target key, "BootTarget_<n>_<what>".
std::string TargetKey(std::uint32_t n, const char* what);

// A target's connect switch (bit 0 of its flags) in the file and in settgtparams.
inline const kit::SwitchConverter kConnectSwitch(0x1);

// The keys of the eight targets in their read order (connect, WWN, LUN of each), over the view
// `viewOf` gives of a record (TargetFlags, PortWwn and BootLun of target n).
template <class Record, class ViewOf>
void AddTargetKeys(kit::KeyTable<Record>& keys, const kit::ValueConverter& lun, ViewOf viewOf) {
  for (std::uint32_t n = 0; n < kTargetCount; ++n) {
    keys.push_back({TargetKey(n, kConnect), &kConnectSwitch, [=](Record& r) { return viewOf(r).TargetFlags(n); }});
    keys.push_back({TargetKey(n, "PortWWN"), &kit::kWwnText, [=](Record& r) { return viewOf(r).PortWwn(n); }});
    keys.push_back({TargetKey(n, "BootLUN"), &lun, [=](Record& r) { return viewOf(r).BootLun(n); }});
  }
}

// The options of settgtparams for target n: the connect switch (an empty word staged as the
// empty value), the WWN (the record's eight hexadecimal pairs joined by "-", either case, staged
// as the file writes it) and the LUN through `lun`.
kit::OptionTable TargetOptions(std::uint32_t target, const kit::ValueConverter& lun);

// settgtparams' target number, the second word: 0 and the number; 5 when there is no such word,
// 6 when it is not a number from 0 to 7 (digits only: 8, 256 and a word without digits).
std::uint32_t ReadTargetNumber(const std::vector<std::string>& args, std::uint32_t& target, const char* owner);

// The port's first function (index order, full width) with the device `get` hands out: the
// function, its holder and the device's holder; null when none has one. A function or device
// that cannot be had is traced ("<owner>: Get function failed for instance=%u, err=%u",
// "<owner>: <deviceText> failed for instance=%u, err=%u") and passed over.
objects::DvFunction* FirstFunctionWith(objects::DvPhysicalPort& port,
                                       objects::DvResult (objects::DvFunction::*get)(objects::DvObjPtr&),
                                       const char* owner, const char* deviceText, objects::DvObjPtr& function,
                                       objects::DvObjPtr& device, std::uint32_t* index = nullptr);

// The two staging commands.
enum class Staging : std::uint8_t { kGeneral, kTarget };

// A family's staged file: its key table and the options of each staging command.
template <class Record>
struct StagingTables {
  const kit::KeyTable<Record>& keys;
  kit::OptionTable general;
  std::function<kit::OptionTable(std::uint32_t target)> target;
};

// The staging road after the mode's preamble: the file at `path` (created whole from `live`
// when there is none, with the command's changes), the command's options checked whole (a
// refusal stages nothing of them, though the file is created) and written in one replacement,
// then the file laid over `live` for the answer. 0, or the refusal (5, 6 or the option's), or
// 19 when the file cannot be written.
template <class Record>
std::uint32_t StageOptions(const std::string& path, Staging command, const std::vector<std::string>& args,
                           const StagingTables<Record>& tables, Record& live, const char* owner) {
  kit::StagedFile file(path);
  kit::StagingHooks hooks = kit::TableHooks(tables.keys, live);
  hooks.owner = owner;
  hooks.writeFailed = true;
  hooks.update = [&](const kit::StagedFile&, kit::ChangeSet& changes) {
    kit::OptionTable options = tables.general;
    if (command == Staging::kTarget) {
      std::uint32_t target = 0;
      if (const std::uint32_t s = ReadTargetNumber(args, target, owner); s != kCmdSuccess) return s;
      options = tables.target(target);
    }
    return kit::CollectOptionChanges(args, options, tables.keys, live, changes, owner);
  };
  return kit::StageChanges(file, hooks);
}

// The command a preamble serves: get shows, the staging commands and set change (and refuse the
// Fsgt modes and need the staged file's path), set answers with "Reboot Required".
enum class Command : std::uint8_t { kGet, kStage, kSet };
inline bool Changes(Command c) { return c != Command::kGet; }
inline bool WithReboot(Command c) { return c == Command::kSet; }

// The port a command names, with the record its preamble read and the staged file's path.
template <class Record>
struct BootPort {
  ResolvedPort at;
  objects::DvPhysicalPort* port = nullptr;
  Record record{};
  std::string path;
};

// One family's mode: its nine commands over the family's parts. `Family` gives
//   kOwner                 the class name its traces begin with
//   Record, Port           what the staged file describes, and the port with what the preamble read
//   Answer()               the answer's names and the family's status texts
//   Preamble(mode, outputMode, args, owner, command, port): 0, or the refusal, answered
//   Keys(port), GeneralOptions(), TargetOptions(n): the staged file's keys and the options
//   Show(mode, outputMode, port, record, afterSet): the configuration answer
//   Write(port, record, reboot): set's writes, 0 (reboot: stored for the next boot) or the refusal
template <class Family>
class FcoeBootMode : public kit::CommandMode {
 public:
  FcoeBootMode(void* context, const std::string& name, const std::string& option, const std::string& description,
               std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0, or the preamble's refusal.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // setgenparams, settgtparams and their text twins: the preamble's refusal; then 4 a refused
  // option, 5 and 6 settgtparams' target number, 19 the file.
  static std::uint32_t CmdSetGenParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                             std::uint32_t outputMode);
  static std::uint32_t CmdSetTgtParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                             std::uint32_t outputMode);
  // set and setcli: the preamble's refusal; then 19 without a staged file, or the writes' (20).
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

 private:
  static std::uint32_t Stage(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode,
                             Staging command, const char* body);
};

template <class Family>
inline constexpr auto kFcoeBootRows =
    CommandRows<&FcoeBootMode<Family>::CmdGetCommon, &FcoeBootMode<Family>::CmdSetGenParamsCommon,
                &FcoeBootMode<Family>::CmdSetTgtParamsCommon, &FcoeBootMode<Family>::CmdSetCommon>();
template <class Family>
inline constexpr kit::ModeTable kFcoeBootTable = {Family::kOwner, kHelpTitle, kFcoeBootRows<Family>, kIdHelp, kUsages};

template <class Family>
FcoeBootMode<Family>::FcoeBootMode(void* context, const std::string& name, const std::string& option,
                                   const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kFcoeBootTable<Family>) {}

template <class Family>
std::uint32_t FcoeBootMode<Family>::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                 std::uint32_t outputMode) {
  const std::string owner = std::string(Family::kOwner) + "::CmdGetCommon";
  TraceLevel(1, "%s: Entered", owner.c_str());
  typename Family::Port p;
  if (const std::uint32_t s = Family::Preamble(mode, outputMode, args, owner.c_str(), Command::kGet, p);
      s != kCmdSuccess) {
    return s;
  }
  Family::Show(mode, outputMode, p, p.record, false);
  TraceLevel(1, "%s: Exiting", owner.c_str());
  return kCmdSuccess;
}

template <class Family>
std::uint32_t FcoeBootMode<Family>::Stage(kit::CommandMode& mode, std::vector<std::string>& args,
                                          std::uint32_t outputMode, Staging command, const char* body) {
  const std::string owner = std::string(Family::kOwner) + "::" + body;
  TraceLevel(1, "%s: Entered", owner.c_str());
  typename Family::Port p;
  if (const std::uint32_t s = Family::Preamble(mode, outputMode, args, owner.c_str(), Command::kStage, p);
      s != kCmdSuccess) {
    return s;
  }
  const auto keys = Family::Keys(p);
  const StagingTables<typename Family::Record> tables = {keys, Family::GeneralOptions(), &Family::TargetOptions};
  if (const std::uint32_t s = StageOptions(p.path, command, args, tables, p.record, owner.c_str()); s != kCmdSuccess) {
    return WriteFailure(mode, outputMode, Family::Answer(), s, false);
  }
  Family::Show(mode, outputMode, p, p.record, false);
  TraceLevel(1, "%s: Exiting", owner.c_str());
  return kCmdSuccess;
}

template <class Family>
std::uint32_t FcoeBootMode<Family>::CmdSetGenParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                          std::uint32_t outputMode) {
  return Stage(mode, args, outputMode, Staging::kGeneral, "CmdSetGenParamsCommon");
}

template <class Family>
std::uint32_t FcoeBootMode<Family>::CmdSetTgtParamsCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                          std::uint32_t outputMode) {
  return Stage(mode, args, outputMode, Staging::kTarget, "CmdSetTgtParamsCommon");
}

template <class Family>
std::uint32_t FcoeBootMode<Family>::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                 std::uint32_t outputMode) {
  const std::string owner = std::string(Family::kOwner) + "::CmdSetCommon";
  TraceLevel(1, "%s: Entered", owner.c_str());
  typename Family::Port p;
  if (const std::uint32_t s = Family::Preamble(mode, outputMode, args, owner.c_str(), Command::kSet, p);
      s != kCmdSuccess) {
    return s;
  }
  kit::StagedFile file(p.path);
  kit::ApplyHooks<typename Family::Record> hooks;
  hooks.write = [&](typename Family::Record& record, bool& reboot) {
    return Family::Write(p, record, reboot, owner.c_str());
  };
  hooks.show = [&](const typename Family::Record& record, bool) { Family::Show(mode, outputMode, p, record, true); };
  hooks.place = kit::PlaceOf(p.at.portInfo);
  const auto keys = Family::Keys(p);
  if (const std::uint32_t s = kit::ApplyStagedFile(file, keys, p.record, hooks); s != kCmdSuccess) {
    return WriteFailure(mode, outputMode, Family::Answer(), s, true);
  }
  TraceLevel(1, "%s: Exiting", owner.c_str());
  return kCmdSuccess;
}

}  // namespace skelder::cli::fcoe_boot
