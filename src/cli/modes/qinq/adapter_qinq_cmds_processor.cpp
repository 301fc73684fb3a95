// The `qinq` mode: its table, texts, the QinQ adapter check, the answers, get and set.

#include <algorithm>

#include "cli/cmd_status.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/qinq/adapter_qinq_cmds_processor.h"
#include "cli/modes/qinq/qinq_adapter.h"
#include "cli/modes/qinq/qinq_checks.h"
#include "cli/modes/qinq/qinq_staged_file.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "AdapterQinQCmdsProcessor";

enum : std::uint32_t {
  kIdGet = 0,
  kIdSetPortCfg = 1,
  kIdSetFuncCfg = 2,
  kIdSet = 3,
  kIdHelp = 4,
  kIdGetCli = 5,
  kIdSetPortCfgCli = 6,
  kIdSetFuncCfgCli = 7,
  kIdSetCli = 8,
};

using Mode = AdapterQinQCmdsProcessor;
constexpr CmdRow kRows[] = {
    {"get", "get Kolvan QinQ information", kIdGet, &kit::RunBody<&Mode::CmdGetCommon, kOutputXml>, false},
    {"setportcfg", "set Kolvan QinQ port config in a file", kIdSetPortCfg,
     &kit::RunBody<&Mode::CmdSetPortCfgCommon, kOutputXml>, false},
    {"setfunccfg", "set Kolvan QinQ function config in a file", kIdSetFuncCfg,
     &kit::RunBody<&Mode::CmdSetFuncCfgCommon, kOutputXml>, false},
    {"set", "set Kolvan QinQ information", kIdSet, &kit::RunBody<&Mode::CmdSetCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", "get Kolvan QinQ information", kIdGetCli, &kit::RunBody<&Mode::CmdGetCommon, kOutputText>},
    {"setportcfgcli", "set Kolvan QinQ port config in a file", kIdSetPortCfgCli,
     &kit::RunBody<&Mode::CmdSetPortCfgCommon, kOutputText>},
    // The text form of setfunccfg has always been listed with the port configuration's words.
    {"setfunccfgcli", "set Kolvan QinQ port config in a file", kIdSetFuncCfgCli,
     &kit::RunBody<&Mode::CmdSetFuncCfgCommon, kOutputText>},
    {"setcli", "set Kolvan QinQ information", kIdSetCli, &kit::RunBody<&Mode::CmdSetCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {
    {kIdGetCli, "Usage: get\r\n"},
    {kIdSetPortCfgCli, "Usage: setportcfg\r\n"},
    {kIdSetFuncCfgCli, "Usage: setfunccfg\r\n"},
    {kIdSetCli, "Usage: set\r\n"},
};
constexpr kit::ModeTable kTable = {kOwner, "QinQ", kRows, kIdHelp, kUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid Parameter"},
    {qinq::kQinQWithoutVlanId, "Failed, VLAN IDs of each function should be non-zero in QinQ mode"},
    {qinq::kFilteringWithoutVlanIds,
     "Failed, VLAN-ID or VLAN-ID-Pool value per function should be set in Filtering mode"},
    {kCmdReadError, "Failed, Cfg Read Error"},
    {kCmdHostNotFound, "Failed, Host Not Found"},
    {qinq::kTooManyVlanIds, "Failed, Too many active VLAN IDs"},
    {kCmdFileError, "Failed, File Error"},
    {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
    {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
    {kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
    {kCmdRefusedBySriov, "Failed, Feature not supported when SRIOV is enabled"},
    {qinq::kVlanIdInUse, "Failed, VLAN IDs for this port are not mutually exclusive for QinQ mode"},
    {kCmdNoMemory, "Failed, Memory allocation Error"},
    {qinq::kReadOnlyInVlanMode, "Failed, Parameter Read Only in current VLAN Mode"},
};

const kit::GetAnswer kAnswer = {"QinQConfiguration", "QINQ", "QinQList", kTexts, "AdapterQinQCmdsProcessor::DisplayAdapterQinQ"};
const kit::GetAnswer kErrorAnswer = {"QinQConfiguration", "QINQ", "QinQList", kTexts, "AdapterQinQCmdsProcessor::DisplayError"};

// The 10G family's adapters; the VLAN table has four port entries.
// A pool shown is cut where the shell's formatter cuts a text.
constexpr std::size_t kShownPoolLimit = 1024;

const char* VlanModeWord(std::uint8_t mode) {
  switch (mode) {
    case qinq::kFiltering: return "Filtering";
    case qinq::kQinQ: return "QinQ";
    default: return "Normal";
  }
}

}  // namespace

namespace qinq {

const char* FunctionModeWord(std::uint32_t partitionFlags) {
  if ((partitionFlags & 3u) != 0) return "Multi Function";
  if ((partitionFlags & 4u) != 0) return "Tkmo";
  if (partitionFlags == 0) return "Single Function";
  return "Unknown";
}

std::uint32_t FunctionsShown(std::uint8_t ports, std::uint32_t partitionFlags) {
  return (partitionFlags & 7u) != 0 ? kFunctions : std::min<std::uint32_t>(ports, kFunctions);
}

kit::FieldList QinQListFields(std::uint8_t ports, std::uint32_t partitionFlags, const VLAN_TABLE& table) {
  std::vector<kit::FieldList> portRows;
  for (std::uint32_t p = 0; p < ports && p < kTablePorts; ++p) {
    portRows.push_back({kit::IntField("Port Number", p, kIntU32),
                        kit::StringField("Vlan Mode", VlanModeWord(table.port[p].vlan_mode))});
  }
  std::vector<kit::FieldList> functionRows;
  const std::uint32_t shown = FunctionsShown(ports, partitionFlags);
  for (std::uint32_t f = 0; f < shown; ++f) {
    const VLAN_TABLE_FUNC& entry = table.func[f];
    std::string pool = VlanPoolText(FunctionPool(entry));
    if (pool.size() > kShownPoolLimit) pool.resize(kShownPoolLimit);
    functionRows.push_back({kit::IntField("Function Number", f, kIntU32), kit::IntField("Vlan Id", entry.pvid, kIntU32),
                            kit::IntField("Vlan Priority", entry.pcp, kIntU32),
                            kit::StringField("Vlan Id Pool", std::move(pool))});
  }
  return {kit::StructureListField("Ports", "PortList", std::move(portRows)),
          kit::StructureListField("Functions", "FunctionList", std::move(functionRows))};
}

void DisplayAdapterQinQ(Serializer& out, std::uint8_t ports, std::uint32_t partitionFlags, std::uint32_t outputMode,
                        RebootField reboot, const VLAN_TABLE& table) {
  TraceLevel(kTraceInformation, "%s::DisplayAdapterQinQ: Entered", kOwner);
  kit::FieldList extra = {kit::StringField("Mode", FunctionModeWord(partitionFlags))};
  if (reboot == RebootField::kOn) extra.push_back(kit::BoolField("Reboot Required", true));
  kit::WriteGetSuccess(out, outputMode, kAnswer, {QinQListFields(ports, partitionFlags, table)}, extra);
  TraceLevel(kTraceInformation, "%s::DisplayAdapterQinQ: Exiting", kOwner);
}

std::uint32_t DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, RebootField reboot) {
  TraceLevel(kTraceInformation, "%s::DisplayError: Entered", kOwner);
  kit::FieldList leading = {kit::StringField("Mode", "Unknown")};
  if (reboot == RebootField::kOn) leading.push_back(kit::BoolField("Reboot Required", false));
  kit::WriteGetFailureLeading(out, outputMode, kErrorAnswer, status, leading);
  TraceLevel(kTraceInformation, "%s::DisplayError: Exiting", kOwner);
  return status;
}

std::uint32_t CheckQinQAdapter(Serializer& out, const std::vector<std::string>& args, std::uint32_t outputMode,
                               RebootField reboot, QinQAdapter& adapter) {
  auto fail = [&](std::uint32_t status) { return DisplayError(out, status, outputMode, reboot); };
  if (const std::uint32_t status = AdapterResolver::GetPhyPortFromAdapterString(args, adapter.found);
      status != kCmdSuccess) {
    TraceLevel(kTraceDebug, "%s: GetPhyPortFromAdapterString failed", kOwner);
    return fail(status);
  }
  kit::WalkStep& step = adapter.found.step;
  if (step.adapterInfo.nic_type != kNicTenGig) {
    TraceLevel(kTraceDebug, "%s: Feature not supported", kOwner);
    return fail(kCmdFeatureNotSupported);
  }
  // The table holds four ports; an adapter reporting more is not one whose table can be shown.
  const std::uint32_t ports = step.adapter->GetPhyPortsCount();
  if (ports > kTablePorts) {
    TraceLevel(kTraceDebug, "%s: %u ports, the VLAN table holds %u", kOwner, ports, kTablePorts);
    return fail(kCmdFeatureNotSupported);
  }
  adapter.ports = static_cast<std::uint8_t>(ports);
  TraceLevel(kTraceInformation, "%s: Got valid adapter", kOwner);
  for (std::uint32_t i = 0; i < step.port->GetFunctionCount(); ++i) {
    const objects::DvResult got = step.port->GetFunction(static_cast<std::uint16_t>(i), adapter.functionHolder);
    auto* function = adapter.functionHolder.As<objects::DvFunction>();
    if (got != objects::kDvOk || function == nullptr) {
      TraceLevel(kTraceInformation, "%s: Get function failed for instance=%u, err=%u", kOwner, i, got);
      continue;
    }
    const objects::DvResult device = function->GetNdisDevice(adapter.deviceHolder);
    if (device != objects::kDvOk || !adapter.deviceHolder) {
      TraceLevel(kTraceInformation, "%s: Get Ndis device failed for instance=%u, err=%u", kOwner, i, device);
      continue;
    }
    adapter.function = function;
    adapter.functionIndex = i;
    break;
  }
  if (adapter.function == nullptr) {
    // A port whose functions all lack a NIC device has no adapter to show.
    TraceLevel(kTraceDebug, "%s: no function of the port has a NIC device", kOwner);
    return fail(kCmdAdapterNotFound);
  }
  TraceLevel(kTraceInformation, "%s: Got Hoxx adapter", kOwner);
  NIC_PART_CFG partition{};
  partition.version = 5;
  if (const objects::DvResult got = adapter.function->GetNicPartCfg(partition); got != objects::kDvOk) {
    TraceLevel(kTraceInformation, "%s: GetNicPartCfg failed for instance=%u, err=%u", kOwner, adapter.functionIndex, got);
    return fail(kCmdReadError);
  }
  if (partition.sriov_enabled != 0) {
    TraceLevel(kTraceInformation, "%s: QinQ not supported in SRIOV mode.", kOwner);
    return fail(kCmdRefusedBySriov);
  }
  adapter.partitionFlags = partition.flags;
  adapter.table = VLAN_TABLE{};
  adapter.table.version = 1;
  if (const objects::DvResult got = adapter.function->GetVLANTableCfg(adapter.table); got != objects::kDvOk) {
    TraceLevel(kTraceInformation, "%s: GetVLANTable failed for instance=%u, err=%u", kOwner, adapter.functionIndex, got);
    return fail(kCmdReadError);
  }
  return kCmdSuccess;
}

}  // namespace qinq

AdapterQinQCmdsProcessor::AdapterQinQCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                                   const std::string& description, std::uint32_t commandId,
                                                   std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::uint32_t AdapterQinQCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                     std::uint32_t outputMode) {
  TraceLevel(kTraceInformation, "%s::CmdGetCommon: Entered", kOwner);
  qinq::QinQAdapter adapter;
  if (const std::uint32_t status = qinq::CheckQinQAdapter(mode, args, outputMode, qinq::RebootField::kOff, adapter);
      status != kCmdSuccess) {
    return status;
  }
  qinq::DisplayAdapterQinQ(mode, adapter.ports, adapter.partitionFlags, outputMode, qinq::RebootField::kOff,
                           adapter.table);
  TraceLevel(kTraceInformation, "%s::CmdGetCommon: Exiting", kOwner);
  return kCmdSuccess;
}

std::uint32_t AdapterQinQCmdsProcessor::CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                     std::uint32_t outputMode) {
  static constexpr const char* kName = "CmdSetCommon";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kName);
  constexpr qinq::RebootField kReboot = qinq::RebootField::kOn;
  qinq::QinQAdapter adapter;
  if (const std::uint32_t status = qinq::CheckQinQAdapter(mode, args, outputMode, kReboot, adapter);
      status != kCmdSuccess) {
    return status;
  }
  auto fail = [&](std::uint32_t status, const char* what) {
    TraceLevel(kTraceDebug, "%s::%s: %s", kOwner, kName, what);
    return qinq::DisplayError(mode, status, outputMode, kReboot);
  };
  std::string path;
  if (const std::uint32_t status = AdapterStagedFilePath(qinq::kStagedPrefix, adapter.found, path);
      status != kCmdSuccess) {
    return fail(status, "no staged file name");
  }
  kit::StagedFile file(path, qinq::kStagedFields);
  if (!file.Present() || file.Refused()) {
    TraceLevel(kTraceDebug, "%s::%s: %s file not present", kOwner, kName, path.c_str());
    return qinq::DisplayError(mode, kCmdFileError, outputMode, kReboot);
  }
  const kit::StagedLines& lines = file.Lines();
  const qinq::LivePools live = qinq::UnstagedPools(adapter.table);
  if (const std::uint32_t status = qinq::ValidateVlanIdPool(lines, adapter.ports, adapter.partitionFlags, live);
      status != kCmdSuccess) {
    return fail(status, "ValidateVlanIdPool failed");
  }
  if (const std::uint32_t status = qinq::ValidateVlanModeSettings(lines, adapter.ports, adapter.partitionFlags, live);
      status != kCmdSuccess) {
    return fail(status, "ValidateVlanModeSettings failed");
  }
  VLAN_TABLE table = adapter.table;
  if (const std::uint32_t status = qinq::ReadQinQFile(lines, adapter.ports, table); status != kCmdSuccess) {
    return fail(status, "ReadQinQFile failed");
  }
  // Both the library's answers of a write count: 0 (nothing differed) and 201 (written). The
  // table's stores are one change of the adapter.
  VykmapiDeviceChange change;
  bool changed = false;
  const std::uint32_t written = adapter.function->SetVLANTableCfg(&table);
  if (kit::WriteOutcome(written, {VYKMAPI_OK, VYKMAPI_REBOOT_REQUIRED}, VYKMAPI_REBOOT_REQUIRED, kCmdCfgUpdateError,
                        changed) != kCmdSuccess) {
    TraceLevel(kTraceInformation, "%s::%s: SetVLANTableCfg failed for instance=%u, err=%u", kOwner, kName,
               adapter.functionIndex, written);
    return qinq::DisplayError(mode, kCmdCfgUpdateError, outputMode, kReboot);
  }
  kit::CommitChange(change, kit::PlaceOf(adapter.found.step.portInfo), false);
  // The answer shows the table as the adapter holds it now.
  table = VLAN_TABLE{};
  table.version = 1;
  if (const objects::DvResult got = adapter.function->GetVLANTableCfg(table); got != objects::kDvOk) {
    TraceLevel(kTraceInformation, "%s::%s: GetVLANTableCfg failed after set for instance=%u, err=%u", kOwner, kName,
               adapter.functionIndex, got);
    return qinq::DisplayError(mode, kCmdReadError, outputMode, kReboot);
  }
  qinq::DisplayAdapterQinQ(mode, adapter.ports, adapter.partitionFlags, outputMode, kReboot, table);
  if (file.Remove() != kCmdSuccess) TraceLevel(kTraceDebug, "%s::%s: %s not removed", kOwner, kName, path.c_str());
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, kName);
  return kCmdSuccess;
}

}  // namespace skelder::cli
