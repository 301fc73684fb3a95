// The defCfg mode's table, its status texts, its resolver and its answers, and the get command.

#include <string>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "cli/modes/default_cfg/default_cfg_live.h"
#include "cli/modes/default_cfg/default_cfg_texts.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/adapter_resolver.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/port_functions.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

namespace t = defcfg_text;
using objects::DvPhyAdapterInfo;
using Self = AdapterDefaultCfgCmdsProcessor;

enum : std::uint32_t { kIdGet = 0, kIdSetFile, kIdSet, kIdHelp, kIdGetCli, kIdSetFileCli, kIdSetCli };

constexpr const char* kGetText = "get Kolvan adapter default configuration";
constexpr const char* kSetFileText = "set Kolvan adapter default configuration in local cache file";
constexpr const char* kSetText = "set Kolvan adapter default configuration";

constexpr CmdRow kRows[] = {
    {"get", kGetText, kIdGet, &kit::RunBody<&Self::CmdGetCommon, kOutputXml>, false},
    {"setFile", kSetFileText, kIdSetFile, &kit::RunBody<&Self::CmdSetFileCommon, kOutputXml>, false},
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
constexpr kit::ModeTable kTable = {t::kClass, "Default cfg", kRows, kIdHelp, kUsages};

bool SameLocation(const objects::DvPhyPortInfo& port, const AdapterLocation& wanted) {
  return port.domain_number == wanted.domain && port.bus_number == wanted.bus && port.device_number == wanted.device;
}

// A protocol of a port: "NA" where it is not offered, else by its bit.
const char* Protocol(bool offered, bool enabled) {
  if (!offered) return t::kNa;
  return enabled ? t::kEnabled : t::kDisabled;
}

kit::FieldList PortEntry(std::uint32_t number, const char* ethernet, const char* fcoe, const char* iscsi,
                         const char* roce) {
  return {kit::IntField(t::kPortNumber, number, kIntU32), kit::StringField(t::kEthernet, ethernet),
          kit::StringField(t::kFcoe, fcoe),           kit::StringField(t::kIscsi, iscsi),
          kit::StringField(t::kRoce, roce),           kit::StringField(t::kIwarp, t::kNa)};
}

kit::FieldList ConfigList(std::vector<kit::FieldList> ports) {
  return {kit::StructureListField(t::kPortConfig, t::kPortConfigList, std::move(ports))};
}

// The common frame of the three answers: "Mode", "Message", "Reboot Required" when asked for,
// and the entries in "DefaultConfig".
void WriteAnswer(Serializer& out, std::uint32_t outputMode, const char* mode, const char* message, bool withReboot,
                 bool reboot, std::vector<kit::FieldList> entries, const char* owner) {
  kit::FieldList fields = {kit::StringField(t::kMode, mode), kit::StringField(t::kMessage, message)};
  if (withReboot) fields.push_back(kit::BoolField(t::kRebootRequired, reboot));
  fields.push_back(kit::StructureListField(t::kDefaultConfig, t::kDefaultConfigList, std::move(entries)));
  out.BeginOutput(outputMode);
  kit::WriteStructure(out, t::kConfiguration, fields, owner);
  out.EndOutput();
}

}  // namespace

const StatusTextTable& DefaultCfgStatusTexts() {
  static const StatusTextTable kTexts = {
      {kCmdParamError, "Failed, Parameter Error"},
      {kCmdInvalidParam, "Failed, Invalid Parameter"},
      {kCmdHostNotFound, "Failed, Host Not Found"},
      {kCmdFileError, "Failed, File Error"},
      {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
      {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
      {kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
      {kCmdExclusivityBroken, "Failed, Only One Storage function per port"},
      {kCmdFsgtManaged, "Failed, Feature supported using Fsgt config"},
      {kCmdReadOnly, "Failed, Read-only support in current mode"},
  };
  return kTexts;
}

AdapterDefaultCfgCmdsProcessor::AdapterDefaultCfgCmdsProcessor(void* context, const std::string& name,
                                                               const std::string& option,
                                                               const std::string& description,
                                                               std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::uint32_t AdapterDefaultCfgCmdsProcessor::FindAdapter(const std::vector<std::string>& args, DefCfgMatch match,
                                                          const char* body, DefCfgTarget& target) {
  std::string typed;
  if (!args.empty()) {
    if (IsHelpWord(args[0]) != 0) {
      TraceLevel(1, "%s::%s: Invoking Help", t::kClass, body);
      return kCmdHelpRequested;
    }
    typed = args[0];
  }
  AdapterLocation wanted;
  if (!ParseAdapterIdentifier(typed, wanted)) {
    TraceLevel(4, "%s::%s: Invalid Adapter identifier", t::kClass, body);
    return kCmdInvalidParam;
  }
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s::%s: Host is NULL", t::kClass, body);
    return kCmdHostNotFound;
  }
  const std::string owner = std::string(t::kClass) + "::" + body;
  const kit::WalkQuery query = {kit::kStorageWalkKinds, true, owner.c_str()};
  const bool matched = kit::WalkPorts(*host, query, target.step, [&](kit::WalkStep& at) {
    if (!SameLocation(at.portInfo, wanted)) return kit::WalkNext::kNext;
    if (match == DefCfgMatch::kPortInfo) return kit::WalkNext::kStop;
    // Through the port's first function with a NIC device and readable information: a port
    // without such a function never matches.
    const bool found = kit::WalkPortFunctions(*at.port, {true, owner.c_str()}, [&](kit::PortFunction& first) {
      target.functionInfo = first.info;
      return kit::WalkNext::kStop;
    });
    return found ? kit::WalkNext::kStop : kit::WalkNext::kNext;
  });
  if (!matched) {
    TraceLevel(1, "%s: No valid adapter found", owner.c_str());
    return kCmdAdapterNotFound;
  }
  TraceLevel(1, "%s: Got valid Phy Port Instance=%u", owner.c_str(), target.step.portIndex);
  return kCmdSuccess;
}

void AdapterDefaultCfgCmdsProcessor::DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode,
                                                  bool withReboot, bool reboot) {
  TraceLevel(1, "%s::DisplayError: Entered", t::kClass);
  const char* message = DefaultCfgStatusTexts().Text(status);
  TraceLevel(1, "%s::%s: %s=%s",
             status == kCmdFsgtManaged || status == kCmdReadOnly ? "AdapterDefaultCmdsProcessor" : t::kClass,
             "DisplayError", t::kMessage, message);
  WriteFailureAnswer(out, outputMode, t::kConfiguration, message, t::kDefaultConfig, {}, [&](Serializer& s) {
    s.WriteStringField(t::kMode, t::kUnknown);
    if (withReboot) s.WriteBoolField(t::kRebootRequired, reboot);
  });
  TraceLevel(1, "%s::DisplayError: Exiting", t::kClass);
}

void AdapterDefaultCfgCmdsProcessor::DisplayNParCfg(Serializer& out, std::uint32_t outputMode, bool withReboot,
                                                    bool reboot) {
  TraceLevel(1, "%s::DisplayNParCfg: Entered", t::kClass);
  WriteAnswer(out, outputMode, t::kMultiFunction, t::kUnsupportedMode, withReboot, reboot, {},
              "AdapterDefaultCfgCmdsProcessor::DisplayNParCfg");
  TraceLevel(1, "%s::DisplayNParCfg: Exiting", t::kClass);
}

void AdapterDefaultCfgCmdsProcessor::DisplayDefCfg(Serializer& out, const DvPhyAdapterInfo& info,
                                                   const PortResCfgMap& map, std::uint32_t outputMode,
                                                   bool withReboot, bool reboot) {
  TraceLevel(1, "%s::DisplayDefCfg: Entered", t::kClass);
  std::vector<kit::FieldList> entries;
  for (const auto& [number, res] : map) {
    const bool oneGig = OnOneGigPort(info, number);
    const char* fcoe = Protocol(!oneGig && res.prevent_fcoe == 0, (res.enabled_protocols & kResCfgFcoe) != 0);
    const char* iscsi = Protocol(!oneGig && res.prevent_iscsi == 0, (res.enabled_protocols & kResCfgIscsi) != 0);
    entries.push_back(ConfigList({PortEntry(number, t::kEnabled, fcoe, iscsi, t::kNa)}));
  }
  WriteAnswer(out, outputMode, t::kSingleFunction, t::kSupportedMode, withReboot, reboot, std::move(entries),
              "AdapterDefaultCfgCmdsProcessor::DisplayDefCfg");
  TraceLevel(1, "%s::DisplayDefCfg: Exiting", t::kClass);
}

void AdapterDefaultCfgCmdsProcessor::DisplayDefCfgNuxx(Serializer& out, const DvPhyAdapterInfo& info,
                                                       std::uint32_t outputMode, bool withReboot, bool reboot,
                                                       const NUXX_NIC_PART_CFG& cfg) {
  TraceLevel(1, "%s::DisplayDefCfgNuxx: Entered", t::kClass);
  const std::uint32_t caps = cfg.device_caps;
  const bool varden = IsVardenNuxxAdapter(info);
  const bool restricted = IsIbftBootUnsupported(info);
  std::vector<kit::FieldList> ports;
  // The record holds four ports: more are never reached (the commands refuse such adapters).
  for (std::uint32_t p = 0; p < info.max_phy_ports && p < kDefCfgMaxPorts; ++p) {
    const std::uint32_t proto = cfg.port[p].port_flags;
    const bool storage = !varden && !OnOneGigPort(info, p);
    const char* roce = Protocol((caps & kDefProtoRoce) != 0, (proto & kDefProtoRoce) != 0);
    ports.push_back(PortEntry(p, Protocol((caps & kDefProtoEthernet) != 0, (proto & kDefProtoEthernet) != 0),
                              Protocol(storage && (caps & kDefProtoFcoe) != 0, (proto & kDefProtoFcoe) != 0),
                              Protocol(storage && (caps & kDefProtoIscsi) != 0, (proto & kDefProtoIscsi) != 0),
                              restricted ? t::kNa : roce));
  }
  WriteAnswer(out, outputMode, t::kSingleFunction, t::kSupportedMode, withReboot, reboot,
              {ConfigList(std::move(ports))}, "AdapterDefaultCfgCmdsProcessor::DisplayDefCfgNuxx");
  TraceLevel(1, "%s::DisplayDefCfgNuxx: Exiting", t::kClass);
}

std::uint32_t AdapterDefaultCfgCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                           std::uint32_t outputMode) {
  constexpr const char* kBody = "CmdGetCommon";
  TraceLevel(1, "%s::%s: Entered", t::kClass, kBody);
  DefCfgTarget target;
  std::uint32_t status = FindAdapter(args, DefCfgMatch::kPortInfo, kBody, target);
  if (status == kCmdSuccess) status = DefCfgGates(target, DefCfgCommand::kGet, kBody);
  if (status == kCmdHelpRequested) return status;
  if (status != kCmdSuccess) {
    DisplayError(mode, status, outputMode, false, false);
    return status;
  }
  const DefCfgLive live = ReadDefCfgLive(target, DefCfgCommand::kGet, kBody);
  const DvPhyAdapterInfo& info = target.step.adapterInfo;
  switch (live.outcome) {
    case DefCfgLive::Outcome::kPartitioned:
      DisplayNParCfg(mode, outputMode, false, false);
      break;
    case DefCfgLive::Outcome::kRead:
      if (info.nic_type == kNicTenGig) {
        DisplayDefCfg(mode, info, live.map, outputMode, false, false);
      } else {
        DisplayDefCfgNuxx(mode, info, outputMode, false, false, live.nuxx);
      }
      break;
    default:
      DisplayError(mode, live.status, outputMode, false, false);
      return live.status;
  }
  TraceLevel(1, "%s::%s: Exiting", t::kClass, kBody);
  return kCmdSuccess;
}

}  // namespace skelder::cli
