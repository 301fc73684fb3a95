/*
 * Defines the command table of the mode, the adapter selection its commands share and the answers
 * they give. Each command has an XML row and a text row over the same body, differing only in the
 * output mode passed in. A body first calls SelectAdapter, which runs the gates in order and fills
 * an NParTarget with the adapter, the function and its partition record. The display functions
 * turn that record into a field list and write it as one structure, while a failing status goes to
 * DisplayError. The bodies are static and keep nothing between commands; what they share travels
 * in the NParTarget.
 */
#include "cli/modes/npar_cfg/adapter_npar_cfg_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/partition/adapter_tovo_gates.h"
#include "cli/modes/partition/partition_flags.h"
#include "cli/modes/partition/partition_texts.h"
#include "cli/status_texts.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = npar_text;
using objects::DvPhyAdapterInfo;

constexpr const char* kClass = "AdapterNParCfgCmdsProcessor";
// Leads the staged file's name. The staging commands and set must agree on it, or set would look
// for a file that staging did not write.
constexpr const char* kStagedPrefix = "NParCfg";

// The values run from 0 to 8 in the order of kRows, with help at 4 between the XML and the text
// commands. Keep the two in step when adding a command.
enum : std::uint32_t {
  kIdGet = 0, kIdSetPortCfg, kIdSetFuncCfg, kIdSet, kIdHelp, kIdGetCli, kIdSetPortCfgCli, kIdSetFuncCfgCli, kIdSetCli,
};

using Self = AdapterNParCfgCmdsProcessor;
constexpr const char* kGetText = "get Kolvan NPAR information";
constexpr const char* kSetPortCfgText = "set Kolvan NPAR port config in a file";
constexpr const char* kSetFuncCfgText = "set Kolvan NPAR function config in a file";
constexpr const char* kSetText = "set Kolvan NPAR information";

// The XML rows set the last member to false; help and the text rows take CmdRow's default for it.
constexpr CmdRow kRows[] = {
    {"get", kGetText, kIdGet, &kit::RunBody<&Self::CmdGetCommon, kOutputXml>, false},
    {"setportcfg", kSetPortCfgText, kIdSetPortCfg, &kit::RunBody<&Self::CmdSetPortCfgCommon, kOutputXml>, false},
    {"setfunccfg", kSetFuncCfgText, kIdSetFuncCfg, &kit::RunBody<&Self::CmdSetFuncCfgCommon, kOutputXml>, false},
    {"set", kSetText, kIdSet, &kit::RunBody<&Self::CmdSetCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", kGetText, kIdGetCli, &kit::RunBody<&Self::CmdGetCommon, kOutputText>},
    {"setportcfgcli", kSetPortCfgText, kIdSetPortCfgCli, &kit::RunBody<&Self::CmdSetPortCfgCommon, kOutputText>},
    {"setfunccfgcli", kSetFuncCfgText, kIdSetFuncCfgCli, &kit::RunBody<&Self::CmdSetFuncCfgCommon, kOutputText>},
    {"setcli", kSetText, kIdSetCli, &kit::RunBody<&Self::CmdSetCommon, kOutputText>},
};
// Only the text rows have a usage line, and it gives the name without the suffix: getcli shows
// "Usage: get".
constexpr kit::UsageLine kUsages[] = {
    {kIdGetCli, "Usage: get\r\n"},
    {kIdSetPortCfgCli, "Usage: setportcfg\r\n"},
    {kIdSetFuncCfgCli, "Usage: setfunccfg\r\n"},
    {kIdSetCli, "Usage: set\r\n"},
};
constexpr kit::ModeTable kTable = {kClass, "NPAR", kRows, kIdHelp, kUsages};

using namespace partition_flags;

// A protocol counts only on an enabled function: its own bit without kEnabled still reads as
// disabled.
const char* Protocol(std::uint8_t flags, std::uint8_t bit) {
  return (flags & kEnabled) != 0 && (flags & bit) != 0 ? t::kEnabled : t::kDisabled;
}

// A protocol of a current-family function: "NA" without its capability bit.
const char* Protocol(std::uint8_t flags, std::uint8_t bit, std::uint32_t caps, std::uint32_t cap) {
  // The capability is tested first, so a flag bit left set on a function that lacks the protocol
  // shows "NA" and not enabled.
  return (caps & cap) == 0 ? t::kNa : Protocol(flags, bit);
}

// Codes 0 to 3 index the table, so 2 gives the Rx word. Any code from 4 up reads as disabled,
// which also keeps the index inside the array.
const char* FlowControlWord(std::uint8_t code) {
  static constexpr const char* kWords[] = {t::kAuto, t::kTx, t::kRx, t::kRxTx};
  return code < std::size(kWords) ? kWords[code] : t::kDisabled;
}

// A second partition of a one-gigabit port, which is not shown.
bool LeftOutOneGig(const DvPhyAdapterInfo& info, std::uint32_t f) {
  // On four ports with one-gigabit third and fourth ports, functions 2 and 3 stay as the first on
  // their ports, while 6 and 7 are left out.
  return OnOneGigPort(info, f) && f > info.max_phy_ports;
}

// The order of the tests decides when several bits are set: 0x5 is multi-function, not Tkmo. The
// families differ on 0x2, which is multi-function on 10G but unknown on the current family, whose
// mask is 0x1.
const char* ModeWord(std::uint32_t family, std::uint32_t flags) {
  const std::uint32_t multi = family == kNicTenGig ? 0x3 : 0x1;
  if ((flags & multi) != 0) return t::kMultiFunction;
  if ((flags & 0x4) != 0) return t::kTkmo;
  if (flags == 0) return t::kSingleFunction;
  return t::kUnknown;
}

// Decides whether the answer lists ports and functions. It is separate from ModeWord: 10G flags of
// 0x8 are supported although their mode word is unknown, while 0x2 on the current family is
// neither known nor supported.
bool Supported(std::uint32_t family, std::uint32_t flags) {
  return family == kNicTenGig ? flags != 0 : (flags & 0x5) != 0;
}

// Both families go through here, so a function has the same eight fields in either answer. iWARP
// is fixed at "NA", in line with setfunccfg, which refuses that option on every adapter.
kit::FieldList FunctionFields(std::uint32_t f, const char* ethernet, const char* fcoe, const char* iscsi,
                              const char* roce, std::uint32_t minBw, std::uint32_t maxBw) {
  return {kit::IntField(t::kFunctionNumber, f, kIntU32),
          kit::StringField(t::kEthernet, ethernet),
          kit::StringField(t::kFcoe, fcoe),
          kit::StringField(t::kIscsi, iscsi),
          kit::StringField(t::kRoce, roce),
          kit::StringField(t::kIwarp, t::kNa),
          kit::IntField(t::kRelativeBandwidth, minBw, kIntU32),
          kit::IntField(t::kMaximumBandwidth, maxBw, kIntU32)};
}

std::vector<kit::FieldList> TenGigFunctions(const DvPhyAdapterInfo& info, const NIC_PART_CFG& cfg) {
  std::vector<kit::FieldList> functions;
  for (std::uint32_t f = 0; f < 8; ++f) {
    // A skipped function leaves a gap in the numbers shown, since f stays the index in the record
    // and is the number setfunccfg expects.
    if (LeftOutOneGig(info, f)) {
      TraceLevel(4, "%s::DisplayAdapterNPar: Skipping Function Number %d for quad-port Hoxx adapter", kClass,
                 static_cast<int>(f));
      continue;
    }
    const NIC_PART_FUNC_CFG& fn = cfg.func_cfg[f];
    const std::uint8_t flags = fn.flags;
    const bool oneGig = OnOneGigPort(info, f);
    const char* ethernet = (flags & (kEnabled | kEthernet)) == (kEnabled | kEthernet) ? t::kEnabled : t::kDisabled;
    // Storage protocols show "NA" on a one-gigabit port, where setfunccfg refuses them too. RoCE
    // is "NA" throughout this family.
    functions.push_back(FunctionFields(f, ethernet, oneGig ? t::kNa : Protocol(flags, kFcoe),
                                       oneGig ? t::kNa : Protocol(flags, kIscsi), t::kNa, fn.min_bw, fn.max_bw));
  }
  return functions;
}

std::vector<kit::FieldList> CurrentFunctions(const DvPhyAdapterInfo& info, const NUXX_NIC_PART_CFG& cfg,
                                             std::uint32_t count) {
  std::vector<kit::FieldList> functions;
  for (std::uint32_t f = 0; f < count; ++f) {
    // On a one-port adapter the odd functions are dropped, leaving 0, 2, 4 and so on.
    if ((info.max_phy_ports == 1 && f % 2 == 1) || LeftOutOneGig(info, f)) continue;
    const NUXX_FUNC_PART_CFG& fn = cfg.func[f];
    const std::uint8_t flags = fn.flags;
    // Only the low byte of the capabilities is kept; the same bit constants are tested against it
    // and against the flags byte.
    const std::uint32_t caps = fn.capabilities & 0xFF;
    const char* ethernet = (caps & kEthernet) == 0 ? t::kNa
                           : (flags & (kEnabled | kEthernet)) == (kEnabled | kEthernet) ? t::kEnabled
                                                                                        : t::kDisabled;
    functions.push_back(FunctionFields(f, ethernet, Protocol(flags, kFcoe, caps, kFcoe),
                                       Protocol(flags, kIscsi, caps, kIscsi), Protocol(flags, kRoce, caps, kRoce),
                                       fn.min_bw, fn.max_bw));
  }
  return functions;
}

// The EP mode of a current-family adapter and the number of functions it shows.
const char* CurrentEpMode(const DvPhyAdapterInfo& info, const NUXX_NIC_PART_CFG& cfg, std::uint32_t& count) {
  // The count starts at 16 for boards without an EP mode and for those with it on; only the last
  // return lowers it to 8.
  count = 16;
  if (!IsVardenNuxxAdapter(info)) return t::kNa;
  for (std::uint32_t f = 8; f < 16; ++f) {
    // A function that is not shown must not switch EP mode on, so it is passed over before its
    // flags are tested.
    if (LeftOutOneGig(info, f)) continue;
    if ((cfg.func[f].flags & (kEnabled | kEthernet)) == (kEnabled | kEthernet)) return t::kEnabled;
  }
  count = 8;
  return t::kDisabled;
}

std::vector<kit::FieldList> PortFields(const DvPhyAdapterInfo& info, const NParRecord& record) {
  std::vector<kit::FieldList> ports;
  // SelectAdapter already refuses more ports than the record holds, but this function is also
  // reached through NParConfigurationFields, which can be called without it, so the count is
  // capped again before indexing.
  const std::uint32_t count = info.max_phy_ports < kNParMaxPorts ? info.max_phy_ports : kNParMaxPorts;
  for (std::uint32_t p = 0; p < count; ++p) {
    // The current family keeps this word for every port; only 10G records are read for flow
    // control.
    const char* flow = t::kRxTx;
    if (info.nic_type == kNicTenGig) {
      const NIC_PART_CFG& cfg = record.hoxx;
      // The record splits its ports over two arrays: ports 0 and 1 are in port_cfg, and 2 and 3
      // are entries 0 and 1 of port_cfg_ext.
      flow = FlowControlWord(p < 2 ? cfg.port_cfg[p].flow_control : cfg.port_cfg_ext[p - 2].flow_control);
    }
    ports.push_back({kit::IntField(t::kPortNumber, p, kIntU32), kit::StringField(t::kFlowControl, flow)});
  }
  return ports;
}

// Shared by the normal and the single-function answer so both start alike. "Reboot Required" is
// left out altogether, not shown as false, when withReboot is false, as it is for get.
void Leading(kit::FieldList& fields, const char* mode, bool withReboot, bool reboot) {
  fields.push_back(kit::StringField(t::kMode, mode));
  if (withReboot) fields.push_back(kit::BoolField(t::kRebootRequired, reboot));
}

// Opens and closes the output itself, so one call makes one complete answer and the fields must be
// finished before it.
void WriteAnswer(Serializer& out, std::uint32_t outputMode, const kit::FieldList& fields, const char* owner) {
  out.BeginOutput(outputMode);
  kit::WriteStructure(out, t::kConfiguration, fields, owner);
  out.EndOutput();
}

}  // namespace

AdapterNParCfgCmdsProcessor::AdapterNParCfgCmdsProcessor(void* context, const std::string& name,
                                                         const std::string& option, const std::string& description,
                                                         std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

kit::FieldList NParConfigurationFields(const DvPhyAdapterInfo& info, const NParRecord& record, bool withReboot,
                                       bool reboot) {
  const std::uint32_t family = info.nic_type;
  // An empty list is the sign for a family without a layout here; DisplayAdapterNPar tests for it.
  if (family != kNicTenGig && family != kNicCurrent) return {};
  // Only the half of the record that belongs to the family is read, here and below.
  const std::uint32_t flags = family == kNicTenGig ? record.hoxx.flags : record.nuxx.mode_flags;
  kit::FieldList fields;
  Leading(fields, ModeWord(family, flags), withReboot, reboot);
  const bool supported = Supported(family, flags);
  fields.push_back(kit::StringField(t::kMessage, supported ? t::kSupportedMode : t::kUnsupportedMode));
  // The list stays empty in an unsupported mode but its field is still added, so a reader finds
  // "NPAR" in both cases.
  std::vector<kit::FieldList> npar;
  if (supported) {
    const char* epMode = t::kNa;
    std::vector<kit::FieldList> functions;
    if (family == kNicTenGig) {
      functions = TenGigFunctions(info, record.hoxx);
    } else {
      std::uint32_t count = 16;
      // This call must come before CurrentFunctions, because it sets the count that bounds the
      // function list.
      epMode = CurrentEpMode(info, record.nuxx, count);
      functions = CurrentFunctions(info, record.nuxx, count);
    }
    npar.push_back({kit::StringField(t::kEpMode, epMode),
                    kit::StructureListField(t::kPorts, t::kPortList, PortFields(info, record)),
                    kit::StructureListField(t::kFunctions, t::kFunctionList, std::move(functions))});
  }
  fields.push_back(kit::StructureListField(t::kNpar, t::kNparList, std::move(npar)));
  return fields;
}

void AdapterNParCfgCmdsProcessor::DisplayAdapterNPar(Serializer& out, const DvPhyAdapterInfo& info,
                                                     const NParRecord& record, std::uint32_t outputMode,
                                                     bool withReboot, bool reboot) {
  TraceLevel(1, "%s::DisplayAdapterNPar: Entered", kClass);
  const kit::FieldList fields = NParConfigurationFields(info, record, withReboot, reboot);
  // Nothing is written for a family without fields, not even an empty structure.
  if (!fields.empty()) WriteAnswer(out, outputMode, fields, "AdapterNParCfgCmdsProcessor::DisplayAdapterNPar");
  TraceLevel(1, "%s::DisplayAdapterNPar: Exiting", kClass);
}

// Needs no record, as its contents are fixed: the single-function word, the unsupported message
// and an empty "NPAR" list. These are the fields NParConfigurationFields gives for mode flags of
// 0.
void AdapterNParCfgCmdsProcessor::DisplayAdapterDefCfg(Serializer& out, std::uint32_t outputMode, bool withReboot,
                                                       bool reboot) {
  TraceLevel(1, "%s::DisplayAdapterDefCfg: Entered", kClass);
  kit::FieldList fields;
  Leading(fields, t::kSingleFunction, withReboot, reboot);
  fields.push_back(kit::StringField(t::kMessage, t::kUnsupportedMode));
  fields.push_back(kit::StructureListField(t::kNpar, t::kNparList, {}));
  WriteAnswer(out, outputMode, fields, "AdapterNParCfgCmdsProcessor::DisplayAdapterDefCfg");
  TraceLevel(1, "%s::DisplayAdapterDefCfg: Exiting", kClass);
}

void AdapterNParCfgCmdsProcessor::DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode,
                                               bool withReboot, bool reboot) {
  TraceLevel(1, "%s::%s: Entered", kClass, "DisplayError");
  const char* message = NParCfgStatusTexts().Text(status);
  TraceLevel(1, "%s::%s: Message=%s", kClass, "DisplayError", message);
  // The callback supplies the fields that differ between commands. The mode is "Unknown" because a
  // failure can come before any record was read.
  WriteFailureAnswer(out, outputMode, t::kConfiguration, message, t::kNpar, {}, [&](Serializer& s) {
    s.WriteStringField(t::kMode, t::kUnknown);
    if (withReboot) s.WriteBoolField(t::kRebootRequired, reboot);
  });
  TraceLevel(1, "%s::%s: Exiting", kClass, "DisplayError");
}

// The gates run from the adapter's identity to its mode, and the partition read comes last, so a
// refused adapter is not read for partitions. On failure target may be partly filled, since the
// resolver and the path step write into it directly; use it only after kCmdSuccess.
std::uint32_t AdapterNParCfgCmdsProcessor::SelectAdapter(const std::vector<std::string>& args, NParCommand command,
                                                         const char* body, NParTarget& target) {
  std::uint32_t status = AdapterResolver::GetPhyPortFromAdapterString(args, target.found);
  if (status != kCmdSuccess) {
    TraceLevel(4, "%s::%s: GetPhyPortFromAdapterString failed", kClass, body);
    return status;
  }
  kit::WalkStep& step = target.found.step;
  const DvPhyAdapterInfo& info = step.adapterInfo;
  if (info.nic_type == kNicGigabit) {
    TraceLevel(4, "%s::%s: Feature not supported", kClass, body);
    return kCmdFeatureNotSupported;
  }
  // The record holds four port entries: an adapter reporting more is refused before any of them
  // is indexed.
  if (info.max_phy_ports > kNParMaxPorts) {
    TraceLevel(4, "%s::%s: %u ports, more than a partition record holds", kClass, body, info.max_phy_ports);
    return kCmdFeatureNotSupported;
  }
  // Two separate refusals share this status and trace: a Tovo current-family board that fails its
  // partitioning gate, and any board IsIbftBootUnsupported names.
  if ((IsTovoNuxxAdapter(info) && !TovoNParGates::IsNuxxTovoNPARSupported(step.adapterObject)) ||
      IsIbftBootUnsupported(info)) {
    TraceLevel(4, "AdapterNparCfgCmdsProcessor::%s: Tovo adapter not supported", body);
    return kCmdFeatureNotSupported;
  }
  // get skips this block: it needs no staged path, and a board in Tkmo mode can still be shown.
  if (command != NParCommand::kGet) {
    if (IsUlmHoxxBoard(info) && port::OemMode(info) == 4) {
      TraceLevel(4, "AdapterNparCfgCmdsProcessor::%s: Adapter in Tkmo mode, NPar Config not supported", body);
      return kCmdTkmoNotSupported;
    }
    if ((status = AdapterStagedFilePath(kStagedPrefix, target.found, target.stagedPath)) != kCmdSuccess) return status;
  }
  TraceLevel(1, "%s::%s: Got valid adapter", kClass, body);
  // Unlike the Tkmo test above, this one holds for get as well.
  if (IsTovoFsgtMode(info)) {
    TraceLevel(4, "AdapterNParCmdsProcessor::%s: Adapter in Fsgt mode", body);
    return kCmdFsgtManaged;
  }

  PartitionWalk walk{kClass, body};
  // Only setportcfg asks for the function information, which its flow-control change takes as an
  // argument.
  walk.needFunctionInfo = command == NParCommand::kSetPortCfg;
  walk.tenGigFailureSaysGet = false;
  PartitionRead read = ReadPartitionRecord(*step.port, info.nic_type, walk);
  if (!read.read) {
    // A walk in which no function got as far as a read can end with a success status. It is turned
    // into "adapter not found" here, or the caller would go on with an empty target.
    status = read.status != kCmdSuccess ? read.status : kCmdAdapterNotFound;
    TraceLevel(4, "%s::%s: no partition record read, status %u", kClass, body, status);
    return status;
  }
  // These fields all describe the one function whose record was read. set later writes through
  // this function pointer, so they must be replaced together.
  target.functionObject = read.functionObject;
  target.function = read.function;
  target.functionIndex = read.index;
  target.functionInfo = read.functionInfo;
  target.record = read.record;
  return kCmdSuccess;
}

// Shows the live record only: with kGet no staged path is worked out, so changes waiting in a
// staged file do not appear. Both answers leave out "Reboot Required".
std::uint32_t AdapterNParCfgCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                        std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdGetCommon";
  TraceLevel(1, "AdapterNParCmdsProcessor::%s: Entered", kBody);
  NParTarget target;
  const std::uint32_t status = SelectAdapter(args, NParCommand::kGet, kBody, target);
  if (status != kCmdSuccess) {
    DisplayError(mode, status, outputMode, false, false);
  } else {
    DisplayAdapterNPar(mode, target.found.step.adapterInfo, target.record, outputMode, false, false);
  }
  TraceLevel(1, "%s::%s: Exiting", kClass, kBody);
  return status;
}

}  // namespace skelder::cli
