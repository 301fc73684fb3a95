#include "cli/modes/port_diag/physical_port_dcbx_cmds_processor.h"

#include <cstdio>

#include "cli/cmd_status.h"
#include "cli/modes/kit/resolved_port.h"
#include "cli/status_texts.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortDCBXCmdsProcessor";
constexpr const char* kDisplayOwner = "PhysicalPortDCBXCmdsProcessor::DisplayDCBXInfo";

constexpr auto kRows = kit::GetRows<&PhysicalPortDCBXCmdsProcessor::CmdGetCommon>(
    "Get Kolvan Physical Port DCBX information");
constexpr CmdRow kTableRows[] = {
    kRows[0],
    {"help", "List of available commands", kit::kGetRowsHelpId, &kit::CommandMode::CmdHelp},
    kRows[2],
};
constexpr kit::UsageLine kUsages[] = {{2, "Usage: get [port identifier]\r\n"}};
constexpr kit::ModeTable kTable = {kOwner, "port dcbx", kTableRows, kit::kGetRowsHelpId, kUsages};

const StatusTextTable kTexts = {
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdReadError, "Failed, DCBX Read Error"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdAdapterNotFound, "Failed, Adapter not found"},
    {kCmdFeatureNotSupported, "Failed, Feature Not Supported on this port"},
};

constexpr std::uint32_t kPfcOperational = 0x2;
constexpr std::uint32_t kEtsOperational = 0x4;
constexpr std::uint32_t kAppOperational = 0x8;
constexpr std::uint32_t kFcoeEthertype = 0x8906;
constexpr std::uint32_t kIscsiPort = 3260;
constexpr std::uint32_t kFcoeTraffic = 0;
constexpr std::uint32_t kIscsiTraffic = 1;
constexpr const char* kNa = "NA";

std::string Number(std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}
std::string PriorityText(std::int32_t priority) { return priority == -1 ? kNa : Number(priority); }
const char* EnabledText(bool on) { return on ? "Enabled" : "Disabled"; }
const char* OperationalText(bool on) { return on ? "Operational" : "Not Operational"; }

DcbxEntry Field(kit::FieldValue value) { return {std::move(value), nullptr}; }
DcbxEntry Text(const char* name, std::string text) { return Field(kit::StringField(name, std::move(text))); }
DcbxEntry List(const char* name, const char* itemType, bool filled, std::vector<DcbxEntry> entries) {
  return {{}, std::make_shared<DcbxListField>(DcbxListField{name, itemType, filled, std::move(entries)})};
}

// Eight fields named "<prefix>_<g><suffix>" for the groups 0 to 7.
void AddBandwidths(std::vector<DcbxEntry>& to, const std::string& prefix, const char* suffix,
                   const std::uint8_t (&bandwidth)[8]) {
  for (int g = 0; g < 8; ++g) {
    to.push_back(Field(kit::IntField(prefix + "_" + std::to_string(g) + suffix, bandwidth[g], kIntU32)));
  }
}

void Write(Serializer& out, const std::vector<DcbxEntry>& entries) {
  for (const DcbxEntry& e : entries) {
    if (e.list == nullptr) {
      kit::WriteFields(out, {e.value}, kDisplayOwner);
      continue;
    }
    out.BeginField(e.list->name);
    out.BeginList(kListStructure);
    if (e.list->filled) {
      out.BeginStructure(e.list->itemType);
      Write(out, e.list->entries);
      out.EndStructure();
    }
    out.EndList();
    out.EndField();
  }
}

}  // namespace

PhysicalPortDCBXCmdsProcessor::PhysicalPortDCBXCmdsProcessor(void* context, const std::string& name,
                                                             const std::string& option, const std::string& description,
                                                             std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::int32_t HighestSetBit(std::int32_t value) {
  int n = 0;
  while (n < 32 && (value >> n) != 0) ++n;
  return n == 32 ? 31 : n - 1;
}

std::int32_t GetAppPriority(bool local, std::uint32_t trafficType, const objects::DvPhyPortDCBXInfo& info) {
  const objects::DvDcbxAppEntry* table = local ? info.LocalAppTable : info.RemoteAppTable;
  for (int i = 0; i < 16; ++i) {
    const objects::DvDcbxAppEntry& e = table[i];
    if (e.Valid != 0 && e.TrafficType == trafficType && (e.AppId == kFcoeEthertype || e.AppId == kIscsiPort)) {
      return HighestSetBit(static_cast<std::int32_t>(e.Priority));
    }
  }
  return -1;
}

std::pair<std::string, std::string> PfcPriorityLists(std::uint32_t bitmap) {
  std::pair<std::string, std::string> lists;
  if (bitmap == 0xFFFFFFFFu) return lists;
  for (int p = 0; p < 8; ++p) ((bitmap >> p) & 1u ? lists.first : lists.second) += std::to_string(p) + " ";
  return lists;
}

std::string PgidText(std::int64_t priority, const std::uint8_t (&groups)[8]) {
  return priority < 0 || priority > 7 ? kNa : Number(groups[priority]);
}

std::vector<DcbxEntry> DcbxInfoEntries(const objects::DvPhyPortDCBXInfo& info,
                                       const objects::DvPhyPortDCBXConfig& config) {
  const std::uint32_t state = config.OperationalState;
  const bool tagging = (state & kAppOperational) != 0;
  const bool pfc = (state & kPfcOperational) != 0;
  const bool ets = (state & kEtsOperational) != 0;
  const std::int64_t networking = config.AdminDefaultPriority;
  const std::int32_t localFcoe = tagging ? GetAppPriority(true, kFcoeTraffic, info) : -1;
  const std::int32_t localIscsi = tagging ? GetAppPriority(true, kIscsiTraffic, info) : -1;
  const std::int32_t remoteFcoe = GetAppPriority(false, kFcoeTraffic, info);
  const std::int32_t remoteIscsi = GetAppPriority(false, kIscsiTraffic, info);
  const auto localPfc = PfcPriorityLists(info.LocalPfcBitmap);
  const auto remotePfc = PfcPriorityLists(info.RemotePfcBitmap);

  const char* protocol = kNa;
  if (config.DcbEnable != 0) {
    protocol = config.AdminDcbxVersion == 1 ? "IEEE" : config.AdminDcbxVersion == 2 ? "Auto" : "CEE";
  }
  std::vector<DcbxEntry> groups;
  for (int g = 0; g < 8; ++g) {
    std::string members;
    for (int p = 0; p < 8; ++p) {
      if (info.LocalEtsPg[p] == g) members += std::to_string(p) + " ";
    }
    groups.push_back(Text(("Priorities In Priority Group_" + std::to_string(g)).c_str(), members));
  }
  std::vector<DcbxEntry> bandwidths;
  AddBandwidths(bandwidths, "Priority Group", "_Bandwidth", info.LocalBwPercentage);

  std::vector<DcbxEntry> localMib = {
      Text("ETS", EnabledText(info.LocalEtsEnabled != 0)),
      Text("PFC", EnabledText(info.LocalPfcEnabled != 0)),
      Text("Configuration Mismatch", EnabledText(info.ConfigMismatch[0] != 0 || info.ConfigMismatch[1] != 0)),
      Text("Networking PRI", Number(networking)),
      Text("Fcoe PRI", PriorityText(localFcoe)),
      Text("Iscsi PRI", PriorityText(localIscsi)),
      Text("Pfc Enabled On Priorities", localPfc.first),
      Text("Pfc Disabled On Priorities", localPfc.second),
      Text("Networking PGID", PgidText(networking, info.LocalEtsPg)),
      Text("Fcoe PGID", PgidText(localFcoe, info.LocalEtsPg)),
      Text("Iscsi PGID", PgidText(localIscsi, info.LocalEtsPg)),
  };
  AddBandwidths(localMib, "PGID", "_BW", info.LocalBwPercentage);
  std::vector<DcbxEntry> remoteMib = {
      Text("Remote Application Priority Willing", EnabledText(info.RemoteAppPriorityWilling != 0)),
      Text("Remote Pfc Willing", EnabledText(info.RemotePfcWilling != 0)),
      Text("Remote Ets Willing", EnabledText(info.RemoteEtsWilling != 0)),
      Text("Remote Ets Recomendation Valid", EnabledText(info.RemoteEtsRecoValid != 0)),
      Text("Remote Fcoe PRI", PriorityText(remoteFcoe)),
      Text("Remote Iscsi PRI", PriorityText(remoteIscsi)),
      Text("Remote Pfc Enabled On Priorities", remotePfc.first),
      Text("Remote Pfc Disabled On Priorities", remotePfc.second),
      Text("Remote Networking PGID", PgidText(networking, info.RemoteEtsPg)),
      Text("Remote Fcoe PGID", PgidText(remoteFcoe, info.RemoteEtsPg)),
      Text("Remote Iscsi PGID", PgidText(remoteIscsi, info.RemoteEtsPg)),
  };
  AddBandwidths(remoteMib, "Remote PGID", "_BW", info.RemoteBwPercentage);

  return {
      Text("DCB", EnabledText(config.DcbEnable != 0)),
      Text("Dcb Protocol", protocol),
      Text("Priority Tagging", OperationalText(tagging)),
      List("Priority Tagging Values", "PriorityTaggingList", tagging,
           {Text("Networking PRI", Number(networking)), Text("Fcoe PRI", PriorityText(localFcoe)),
            Text("Iscsi PRI", PriorityText(localIscsi))}),
      Text("Priority Flow Control", OperationalText(pfc)),
      List("Priority Flow Control Values", "PriorityFlowControlList", pfc,
           {Text("Pfc Enabled On Priorities", localPfc.first), Text("Pfc Disabled On Priorities", localPfc.second)}),
      Text("Enhanced Transmission Selection", OperationalText(ets)),
      List("Priority To Priority Group Mapping", "PriorityToPriorityGroupMappingList", ets, std::move(groups)),
      List("Priority Group Bandwidth", "PriorityGroupBandwidthList", ets, std::move(bandwidths)),
      List("Dcbx Advanced", "DCBXAdvancedList", true,
           {List("Local MIB", "LocalMIBList", true, std::move(localMib)),
            List("Remote MIB", "RemoteMIBList", true, std::move(remoteMib))}),
  };
}

void PhysicalPortDCBXCmdsProcessor::DisplayDCBXInfo(Serializer& out, std::uint32_t outputMode,
                                                    const objects::DvPhyPortDCBXInfo& info,
                                                    const objects::DvPhyPortDCBXConfig& config) {
  TraceLevel(1, "%s::%s: Entered", kOwner, "DisplayDCBXInfo");
  out.BeginOutput(outputMode);
  out.BeginStructure("DCBXInformation");
  out.WriteStringField("Message", "Success");
  Write(out, {List("Dcbx Info", "DCBXInfoList", true, DcbxInfoEntries(info, config))});
  out.EndStructure();
  out.EndOutput();
  TraceLevel(1, "%s::%s: Exiting", kOwner, "DisplayDCBXInfo");
}

void PhysicalPortDCBXCmdsProcessor::DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode) {
  TraceLevel(1, "%s::%s: Entered", kOwner, "DisplayError");
  const char* message = kTexts.Text(status);
  TraceLevel(1, "%s::%s: %s=%s", kOwner, "DisplayError", "Message", message);
  WriteFailureAnswer(out, outputMode, "DCBXInformation", message, "Dcbx Info");
  TraceLevel(1, "%s::%s: Exiting", kOwner, "DisplayError");
}

std::uint32_t PhysicalPortDCBXCmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                          std::uint32_t outputMode) {
  TraceLevel(1, "%s::%s: Entered", kOwner, "CmdGetCommon");
  ResolvedPort at;
  const std::uint32_t r = at.Resolve(args);
  const auto fail = [&](std::uint32_t status) {
    DisplayError(mode, status, outputMode);
    return status;
  };
  if (r != kCmdSuccess) {
    TraceLevel(1, "%s::%s: Get phy port failed err=%d", kOwner, "CmdGetCommon", r);
    return fail(r);
  }
  if (at.adapterInfo.nic_type == kNicCurrent && at.portInfo.one_gig_only != 0) {
    TraceLevel(1, "%s::%s: Feature not supported for this port, nic_type=%d", kOwner, "CmdGetCommon", 6);
    return fail(kCmdFeatureNotSupported);
  }
  objects::DvPhysicalPort* physicalPort = at.Port();
  if (physicalPort == nullptr) return fail(kCmdAdapterNotFound);
  objects::DvPhyPortDCBXInfo info{};
  if (const objects::DvResult e = physicalPort->GetPhyPortDCBXInfo(info); e != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get phy port DCBX Info failed err=%d", kOwner, "CmdGetCommon", e);
    return fail(kCmdReadError);
  }
  objects::DvPhyPortDCBXConfig config{};
  if (const objects::DvResult e = physicalPort->GetPhyPortCurrentDCBXConfig(config); e != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get phy port DCBX Config failed err=%d", kOwner, "CmdGetCommon", e);
    return fail(kCmdReadError);
  }
  DisplayDCBXInfo(mode, outputMode, info, config);
  TraceLevel(1, "%s::%s: Exiting", kOwner, "CmdGetCommon");
  return kCmdSuccess;
}

}  // namespace skelder::cli
