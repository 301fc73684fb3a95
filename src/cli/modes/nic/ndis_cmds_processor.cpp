#include "cli/modes/nic/ndis_cmds_processor.h"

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

}  // namespace

NdisCmdsProcessor::NdisCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                     const std::string& description, std::uint32_t commandId,
                                     std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

kit::FieldList NdisNicListRow(const objects::DvPhyPortInfo& port, const objects::DvFunctionInfo& function,
                              const objects::DvNdisInfo& nic) {
  // Each field is moved in (a braced list would copy every one): the list makes a row per function.
  kit::FieldList row;
  row.reserve(9);
  row.push_back(kit::StringField("Name", kit::VmnicNameOf(function.sTitle)));
  row.push_back(kit::StringField("PCI Device", kit::PciAddressText(port.domain_number, port.bus_number,
                                                                   port.device_number, function.uFunction)));
  row.push_back(kit::StringField("Driver", function.sDriverName));
  row.push_back(kit::StringField("Link Status", function.bLinkUp == 1 ? "Up" : "Down"));
  row.push_back(kit::IntField("Speed", kit::SpeedMbps(function.uLinkSpeedKbps), kIntU32));
  row.push_back(kit::StringField("Duplex", port.duplex == 2 ? "Full" : "Half"));
  row.push_back(kit::StringField("MAC Address", kit::MacTextWithColons(nic.sMac)));
  row.push_back(kit::IntField("MTU", nic.uMtu, kIntU32));
  row.push_back(kit::StringField("Description", function.sTitle));
  return row;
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

}  // namespace skelder::cli
