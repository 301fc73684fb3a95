// `set` of the `mode` sub-mode: the adapter's partition record with a new mode word, corrected
// by the partition check to fit the mode, written at once.

#include <optional>
#include <string>
#include <vector>

#include "cli/cmd_line_parser.h"
#include "cli/cmd_status.h"
#include "cli/modes/config_mode/adapter_mode_answer.h"
#include "cli/modes/config_mode/adapter_mode_cmds_processor.h"
#include "cli/modes/kit/adapter_change.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/kit/value_converters.h"
#include "cli/modes/partition/adapter_tovo_gates.h"
#include "cli/modes/partition/partition_record.h"
#include "cli/modes/partition/partition_texts.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {
namespace {

namespace t = mode_text;
using objects::DvPhyAdapterInfo;

constexpr const char* kBody = "CmdSetCommon";

// The mode words `set` takes (any case), as the current family's mode flags.
enum ModeWord : std::uint64_t { kSingle = 0, kMulti = 1, kTkmo = 4 };
constexpr kit::WordValue kModeWords[] = {
    {kSingle, t::kSingleFunction}, {kMulti, t::kMultiFunction}, {kTkmo, t::kTkmo}};

// The mode flags of a 10G record: a Tovo board's multi-function mode is NPAR 1.5.
constexpr std::uint32_t kTenGigTovoMulti = 2;

// A write the library took: at once, or stored for the next boot.
bool Written(objects::DvResult result) { return result == VYKMAPI_OK || result == VYKMAPI_REBOOT_REQUIRED; }

// The checks of a branch made before a record is read: nothing, or the refusal.
using Refusal = std::optional<std::uint32_t>;

struct Request {
  AdapterPort& found;
  ModeWord word;
  const std::vector<std::string>& args;
  bool epMode = false;
  VykmapiDeviceChange* change = nullptr;  // the change the write's stores are made in
};

Refusal BeforeTenGigRead(const Request& r) {
  if (r.word == kTkmo && !IsUlmHoxxBoard(r.found.step.adapterInfo)) {
    TraceLevel(4, "%s::%s: Tkmo Mode not supported by this adapter", kModeOwner, kBody);
    return kCmdParamError;
  }
  return std::nullopt;
}

Refusal BeforeCurrentRead(Request& r) {
  const DvPhyAdapterInfo& info = r.found.step.adapterInfo;
  if (r.word == kTkmo && !IsTkmoSupported(info)) {
    TraceLevel(4, "%s::%s: Tkmo Mode not supported for this adapter", kModeOwner, kBody);
    return kCmdParamError;
  }
  if (r.word == kMulti && IsNoMultiFunctionBoard(info)) {
    TraceLevel(4, "%s::%s: NPAR Mode not supported for adapter in this mode", kModeOwner, kBody);
    return kCmdFeatureNotSupported;
  }
  std::vector<std::string> words = r.args;
  std::string value;
  if (CmdLineParser::GetOptionValue(words, "--ep-mode", "-e", value) != 0) {
    if (!IsVardenNuxxAdapter(info)) {
      TraceLevel(1, "%s::%s: EP Mode not supported for Non-Varden adapters", kModeOwner, kBody);
      return kCmdParamError;
    }
    // Enabled or Disabled, any case, or the empty word (EP mode off); another word is the
    // option's error and changes nothing.
    std::uint8_t on = 0;
    if (!value.empty() && !kit::SwitchConverter(1).Parse(value, kit::FieldBytes(on))) {
      TraceLevel(4, "%s::%s: Invalid EP Mode %s", kModeOwner, kBody, value.c_str());
      return kCmdInvalidParam;
    }
    r.epMode = on != 0;
  }
  return std::nullopt;
}

// The written record's answer: "Message" before "Reboot Required".
void ShowWritten(Serializer& out, std::uint32_t outputMode, const char* word) {
  WriteModeAnswer(out, outputMode,
                  {kit::StringField(t::kMessage, t::kSuccess), kit::BoolField(t::kRebootRequired, true),
                   kit::StringField(t::kMode, word)},
                  "AdapterModeCmdsProcessor::CmdSetCommon");
  TraceLevel(1, "%s::%s: Exiting", kModeOwner, kBody);
}

// How the two families' records are checked, written and named.
template <class Record>
struct Family {
  const char* check;      // the check's name in the traces ("ValidateNPar")
  const char* checkDone;  // "ValidateNpar done"
  const char* writer;     // the write's name in the traces ("NPAR", "Nuxx NPAR")
  objects::DvResult (objects::DvFunction::*write)(Record*);
  const char* (*word)(std::uint32_t flags);
};
const Family<NIC_PART_CFG> kTenGigFamily{"ValidateNPar", "ValidateNpar done", "NPAR", &objects::DvFunction::SetNicPartCfg,
                                         &AdapterModeCmdsProcessor::TenGigModeWord};
const Family<NUXX_NIC_PART_CFG> kCurrentFamily{"ValidateNParNuxx", "ValidateNparNuxx done", "Nuxx NPAR",
                                               &objects::DvFunction::SetNUXXNicPartCfg,
                                               &AdapterModeCmdsProcessor::CurrentModeWord};

// The record with its new mode flags after the check (its status), written and shown.
template <class Record>
std::uint32_t WriteChecked(Serializer& out, std::uint32_t outputMode, const Family<Record>& family, const Request& r,
                           const PartitionRead& read, Record& cfg, std::uint32_t flags, std::uint32_t checked) {
  if (checked != kCmdSuccess) {
    TraceLevel(4, "%s::%s: %s failed for instance=%d, err=%d", kModeOwner, kBody, family.check,
               static_cast<int>(read.index), static_cast<int>(checked));
    return checked;
  }
  TraceLevel(1, "%s::%s: %s", kModeOwner, kBody, family.checkDone);
  const objects::DvResult result = (read.function->*family.write)(&cfg);
  if (!Written(result)) {
    TraceLevel(4, "%s::%s: %s set failed with Error=%d", kModeOwner, kBody, family.writer, static_cast<int>(result));
    return kCmdCfgUpdateError;
  }
  TraceLevel(1, "%s::%s: %s set successful", kModeOwner, kBody, family.writer);
  // The answer always waits for a reboot, and so does the change.
  if (r.change != nullptr) kit::CommitChange(*r.change, kit::PlaceOf(r.found.step.portInfo), true);
  ShowWritten(out, outputMode, family.word(flags));
  return kCmdSuccess;
}

std::uint32_t SetTenGig(Serializer& out, std::uint32_t outputMode, const Request& r, PartitionRead& read) {
  const DvPhyAdapterInfo& info = r.found.step.adapterInfo;
  NIC_PART_CFG& cfg = read.record.hoxx;
  TraceLevel(1, "%s::%s: GetNicPartCfg successful", kModeOwner, kBody);
  const bool tovo = IsTovoAdapter(info);
  if (r.word == kMulti && tovo && !TovoNParGates::IsHoxxTovoNPARSupported(info, r.found.step.adapterObject)) {
    TraceLevel(1, "%s::%s: Converting to MF mode not supported by Firmware", kModeOwner, kBody);
    return kCmdFirmwareNotSupported;
  }
  if (r.word == kSingle && tovo && !IsTovoSfModeAllowed(info)) {
    TraceLevel(1, "%s::%s: Converting to SF mode not allowed", kModeOwner, kBody);
    return kCmdFeatureNotSupported;
  }
  cfg.flags = r.word == kMulti && tovo ? kTenGigTovoMulti : static_cast<std::uint32_t>(r.word);
  const std::uint32_t checked = AdapterModeCmdsProcessor::ValidateNPar(info, cfg, true);
  return WriteChecked(out, outputMode, kTenGigFamily, r, read, cfg, cfg.flags, checked);
}

std::uint32_t SetCurrent(Serializer& out, std::uint32_t outputMode, const Request& r, PartitionRead& read) {
  NUXX_NIC_PART_CFG& cfg = read.record.nuxx;
  TraceLevel(1, "%s::%s: GetNUXXNicPartCfg successful", kModeOwner, kBody);
  cfg.mode_flags = static_cast<std::uint32_t>(r.word);
  const std::uint32_t checked =
      AdapterModeCmdsProcessor::ValidateNParNuxx(r.found.step.adapterInfo, cfg, r.epMode, true, true);
  return WriteChecked(out, outputMode, kCurrentFamily, r, read, cfg, cfg.mode_flags, checked);
}

// Everything up to the written answer; a refusal is answered by the caller.
std::uint32_t Change(Serializer& out, std::uint32_t outputMode, const std::vector<std::string>& args) {
  AdapterPort found;
  if (const std::uint32_t status = AdapterResolver::GetPhyPortFromAdapterString(args, found);
      status != kCmdSuccess) {
    return status;
  }
  const DvPhyAdapterInfo& info = found.step.adapterInfo;
  if (info.nic_type == kNicGigabit) {
    TraceLevel(4, "%s::%s: Feature not supported", kModeOwner, kBody);
    return kCmdFeatureNotSupported;
  }
  const kit::WordValue* word = args.size() > 1 ? kit::FindWord(kModeWords, args[1]) : nullptr;
  if (word == nullptr) {
    TraceLevel(4, "%s::%s: Invalid Mode", kModeOwner, kBody);
    return kCmdInvalidParam;
  }
  if ((IsTovoNuxxAdapter(info) && !TovoNParGates::IsNuxxTovoNPARSupported(found.step.adapterObject)) ||
      IsIbftBootUnsupported(info)) {
    TraceLevel(4, "%s::%s: Tovo adapter not supported", kModeOwner, kBody);
    return kCmdFeatureNotSupported;
  }
  // The record holds four port entries: an adapter reporting more is refused before any of them
  // is indexed.
  if (info.max_phy_ports > kNParMaxPorts) {
    TraceLevel(4, "%s::%s: %u ports, more than a partition record holds", kModeOwner, kBody, info.max_phy_ports);
    return kCmdFeatureNotSupported;
  }
  TraceLevel(1, "%s::%s: Got valid adapter", kModeOwner, kBody);
  if (IsTovoFsgtMode(info)) {
    TraceLevel(4, "%s::%s: Adapter in Fsgt mode", kModeOwner, kBody);
    return kCmdFsgtManaged;
  }

  Request request{found, static_cast<ModeWord>(word->value), args};
  PartitionWalk walk{kModeOwner, kBody};
  walk.beforeRead = [&](objects::DvFunction&) -> Refusal {
    return info.nic_type == kNicTenGig ? BeforeTenGigRead(request) : BeforeCurrentRead(request);
  };
  PartitionRead read = ReadPartitionRecord(*found.step.port, info.nic_type, walk);
  if (read.stopped) return read.status;
  if (!read.read) {
    TraceLevel(4, "%s::%s: Adapter Mode set failed", kModeOwner, kBody);
    return kCmdReadError;
  }
  // The record and the object model's clean-ups after it: one change of the adapter (its answer
  // always waits for a reboot).
  VykmapiDeviceChange change;
  request.change = &change;
  return info.nic_type == kNicTenGig ? SetTenGig(out, outputMode, request, read)
                                           : SetCurrent(out, outputMode, request, read);
}

}  // namespace

std::uint32_t AdapterModeCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                     std::uint32_t outputMode) {
  TraceLevel(1, "%s::%s: Entered", kModeOwner, kBody);
  const std::uint32_t status = Change(mode, outputMode, args);
  if (status != kCmdSuccess) {
    // A refused command has written nothing.
    DisplayError(mode, status, outputMode, true, false);
    TraceLevel(1, "%s::%s: Exiting", kModeOwner, kBody);
  }
  return status;
}

}  // namespace skelder::cli
