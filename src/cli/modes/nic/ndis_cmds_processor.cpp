#include "cli/modes/nic/ndis_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/list_body.h"
#include "cli/modes/nic/ndis_adv_params_cmds_processor.h"
#include "cli/modes/nic/ndis_info_cmds_processor.h"
#include "cli/modes/nic/ndis_stats_cmds_processor.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "NdisCmdsProcessor";

enum : std::uint32_t { kIdList = 0, kIdHelp = 1, kIdListCli = 2 };

constexpr CmdRow kRows[] = {
    {"list", "Discover list of Kolvan NIC functions", kIdList,
     &kit::RunBody<&NdisCmdsProcessor::CmdListCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"listcli", "Discover list of Kolvan NIC functions", kIdListCli,
     &kit::RunBody<&NdisCmdsProcessor::CmdListCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdListCli, "Usage: list\r\n"}};
constexpr kit::SubMode kSubModes[] = {
    {"info", "use this command to get Kolvan NIC info", &kit::MakeSubMode<NdisInfoCmdsProcessor>},
    {"stats", "use this command to get Kolvan NIC stats", &kit::MakeSubMode<NdisStatsCmdsProcessor>},
    {"advParams", "use this command to get Kolvan NIC Adavanced Parameters",
     &kit::MakeSubMode<NdisAdvParamsCmdsProcessor>},
};
constexpr kit::ModeTable kTable = {kOwner, "NIC", kRows, kIdHelp, kUsages, "-s", kSubModes};

constexpr kit::WalkQuery kListWalk = {kit::kNicWalkKinds, true, nullptr};
constexpr kit::WalkQuery kResolverWalk = {kit::kNicWalkKinds, true, "NdisCmdsProcessor::GetNdisDeviceFromVmnicName"};

}  // namespace

NdisCmdsProcessor::NdisCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                     const std::string& description, std::uint32_t commandId,
                                     std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

kit::FieldList NdisNicListRow(const objects::DvPhyPortInfo& port, const objects::DvFunctionInfo& function,
                              const objects::DvNdisInfo& nic) {
  return {
      kit::StringField("Name", kit::VmnicNameOf(function.sTitle)),
      kit::StringField("PCI Device", kit::PciAddressText(port.domain_number, port.bus_number, port.device_number,
                                                         function.uFunction)),
      kit::StringField("Driver", function.sDriverName),
      kit::StringField("Link Status", function.bLinkUp == 1 ? "Up" : "Down"),
      kit::IntField("Speed", kit::SpeedMbps(function.uLinkSpeedKbps), kIntU32),
      kit::StringField("Duplex", port.duplex == 2 ? "Full" : "Half"),
      kit::StringField("MAC Address", kit::MacTextWithColons(nic.sMac)),
      kit::IntField("MTU", nic.uMtu, kIntU32),
      kit::StringField("Description", function.sTitle),
  };
}

std::uint32_t NdisCmdsProcessor::CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                               std::uint32_t outputMode) {
  constexpr kit::ListAnswer kList = {"NdisCmdsProcessor", "NicList", "NdisCmdsProcessor::SetNdisNicListStruct"};
  return kit::RunList(mode, args, outputMode, kList, [](kit::HostView& host, std::vector<kit::FieldList>& rows) {
    kit::WalkStep step;
    kit::WalkFunctions(host, kListWalk, step, [&](kit::WalkStep& at) {
      objects::DvObjPtr holder;
      auto* nic = kit::FunctionDevice<objects::DvNdisDevice>(*at.function, &objects::DvFunction::GetNdisDevice, holder);
      if (nic == nullptr) return kit::WalkNext::kNext;
      objects::DvFunctionInfo functionInfo;
      objects::DvNdisInfo nicInfo;
      if (at.function->GetFunctionInfo(functionInfo) != objects::kDvOk) return kit::WalkNext::kNext;
      if (nic->GetNdisInfo(nicInfo) != objects::kDvOk) return kit::WalkNext::kNext;
      rows.push_back(NdisNicListRow(at.portInfo, functionInfo, nicInfo));
      return kit::WalkNext::kNext;
    });
  });
}

std::uint32_t GetNdisDeviceFromVmnicName(const std::vector<std::string>& args, NicFunction& found) {
  const char* owner = kResolverWalk.owner;
  TraceLevel(1, "%s: Entered", owner);
  std::string wanted;
  if (!args.empty()) {
    if (IsHelpWord(args[0]) != 0) {
      TraceLevel(1, "%s: Invoking Help", owner);
      return kCmdHelpRequested;
    }
    wanted = args[0];
  }
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s: Host is NULL", owner);
    return kCmdHostNotFound;
  }
  const bool matched = kit::WalkFunctions(*host, kResolverWalk, found.step, [&](kit::WalkStep& at) {
    found.nicObject = nullptr;
    found.nic = kit::FunctionDevice<objects::DvNdisDevice>(*at.function, &objects::DvFunction::GetNdisDevice,
                                                          found.nicObject);
    if (found.nic == nullptr) {
      TraceLevel(1, "%s: Get NIC device failed for instance=%u", owner, at.functionIndex);
      return kit::WalkNext::kNext;
    }
    found.functionInfo = objects::DvFunctionInfo{};
    if (at.function->GetFunctionInfo(found.functionInfo) != objects::kDvOk) {
      TraceLevel(1, "%s: Get function info failed for instance=%u", owner, at.functionIndex);
      return kit::WalkNext::kNext;
    }
    const std::string name = kit::VmnicNameOf(found.functionInfo.sTitle);
    if (name.empty()) {
      TraceLevel(1, "%s: NIC device with empty vmnic name for instance=%u", owner, at.functionIndex);
      return kit::WalkNext::kNext;
    }
    if (!kit::SameIdentifier(wanted, name)) return kit::WalkNext::kNext;
    TraceLevel(1, "%s: NIC Device Instance=%u", owner, at.functionIndex);
    return kit::WalkNext::kStop;
  });
  if (matched) return kCmdSuccess;
  found.nicObject = nullptr;
  found.nic = nullptr;
  TraceLevel(1, "%s: No valid adapter found", owner);
  return kCmdAdapterNotFound;
}

std::uint32_t FindNicOrAnswer(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                              const kit::GetAnswer& answer, NicFunction& found, const kit::FieldList& extra) {
  const std::uint32_t s = GetNdisDeviceFromVmnicName(args, found);
  if (s != kCmdSuccess) {
    TraceLevel(1, "%s: GetNdisDeviceFromVmnicName failed with error=%u", answer.owner, s);
    kit::WriteGetFailure(mode, outputMode, answer, s, extra);
  }
  return s;
}

}  // namespace skelder::cli
