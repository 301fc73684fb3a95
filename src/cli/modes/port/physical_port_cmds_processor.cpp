#include "cli/modes/port/physical_port_cmds_processor.h"

#include <algorithm>
#include <cstdio>

#include "cli/modes/dmi/physical_port_dmi_cmds_processor.h"
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_cmds_processor.h"
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_nuxx_cmds_processor.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "cli/modes/iscsi_boot_nuxx/physical_port_iscsi_boot_cfg_nuxx_cmds_processor.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/device_walk.h"
#include "cli/modes/kit/list_body.h"
#include "cli/modes/port/physical_port_info_cmds_processor.h"
#include "cli/modes/port/physical_port_zot_boot_cfg_cmds_processor.h"
#include "cli/modes/port_diag/physical_port_dcbx_cmds_processor.h"
#include "cli/modes/port_diag/physical_port_diag_cmds_processor.h"
#include "cli/modes/port_diag/physical_port_link_settings_cmds_processor.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortCmdsProcessor";

enum : std::uint32_t { kIdList = 0, kIdHelp = 1, kIdListCli = 2 };

constexpr CmdRow kRows[] = {
    {"list", "Discover list of Kolvan physical ports", kIdList,
     &kit::RunBody<&PhysicalPortCmdsProcessor::CmdListCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"listcli", "Discover list of Kolvan physical ports", kIdListCli,
     &kit::RunBody<&PhysicalPortCmdsProcessor::CmdListCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdListCli, "Usage: list\r\n"}};
constexpr kit::SubMode kSubModes[] = {
    {"info", "use this command to get Kolvan ports info", &kit::MakeSubMode<PhysicalPortInfoCmdsProcessor>, "-s"},
    {"zotbootcfg", "Use this command to get/set Kolvan ports ZOT Boot cfg info",
     &kit::MakeSubMode<PhysicalPortZOTBootCfgCmdsProcessor>, "-b"},
    {"fcoebootcfg", "Use this command to get/set Kolvan ports FCoE Boot cfg info for Hoxx adapters",
     &kit::MakeSubMode<PhysicalPortFCoEBootCfgCmdsProcessor>, "-b"},
    {"fcoebootcfgnuxx", "Use this command to get/set Kolvan ports FCoE Boot cfg info for Nuxx adapters",
     &kit::MakeSubMode<PhysicalPortFCoEBootCfgNuxxCmdsProcessor>, "-b"},
    {"iscsibootcfg", "Use this command to get/set Kolvan ports iSCSI Boot cfg info for Hoxx adapters",
     &kit::MakeSubMode<PhysicalPortISCSIBootCfgCmdsProcessor>, "-b"},
    {"iscsibootcfgnuxx", "Use this command to get/set Kolvan ports iSCSI Boot cfg info for Nuxx adapters",
     &kit::MakeSubMode<PhysicalPortISCSIBootCfgNuxxCmdsProcessor>, "-b"},
    {"diag", "Use this command to test diagnostic commands on Kolvan ports",
     &kit::MakeSubMode<PhysicalPortDiagCmdsProcessor>, "-d"},
    {"dcbx", "Use this command to get DCBX information on Kolvan ports",
     &kit::MakeSubMode<PhysicalPortDCBXCmdsProcessor>, "-s"},
    {"linkSettings", "Use this command to get Advanced Link Settings information on Kolvan ports",
     &kit::MakeSubMode<PhysicalPortLinkSettingsCmdsProcessor>, "-s"},
    {"dmi", "Use this command to get SFP DMI information on Kolvan ports",
     &kit::MakeSubMode<PhysicalPortDMICmdsProcessor>, "-s"},
};
constexpr kit::ModeTable kTable = {kOwner, "Port", kRows, kIdHelp, kUsages, "-s", kSubModes};

constexpr kit::WalkQuery kListWalk = {kit::kNicWalkKinds, true, "PhysicalPortCmdsProcessor::CmdListCommon"};

// A function number not read yet.
constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;

// One port of the list: where it is and its NIC functions' numbers in the port's order.
struct ListedPort {
  std::uint32_t adapterIndex;
  std::uint32_t portIndex;
  objects::DvPhyPortInfo info;
  std::uint32_t maxPhyPorts;
  std::vector<std::uint32_t> nicFunctions;
};

}  // namespace

PhysicalPortCmdsProcessor::PhysicalPortCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                                     const std::string& description, std::uint32_t commandId,
                                                     std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::string PortIdentifierText(const objects::DvPhyPortInfo& port, std::uint32_t maxPhyPorts,
                               const std::vector<std::uint32_t>& nicFunctions) {
  std::uint32_t number = nicFunctions.empty() ? 0 : nicFunctions.front();
  if (maxPhyPorts != 0) {
    const std::uint32_t reduced = number % maxPhyPorts;
    if (std::find(nicFunctions.begin(), nicFunctions.end(), reduced) != nicFunctions.end()) number = reduced;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Port_%u_%u_%u_%u", port.domain_number, port.bus_number, port.device_number,
                number);
  return text;
}

std::uint32_t PhysicalPortCmdsProcessor::CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                       std::uint32_t outputMode) {
  constexpr kit::ListAnswer kList = {"PhysicalPortCmdsProcessor", "PortList",
                                      "PhysicalPortCmdsProcessor::CmdListCommon"};
  return kit::RunList(mode, args, outputMode, kList, [](kit::HostView& host, std::vector<kit::FieldList>& rows) {
    std::vector<ListedPort> ports;
    kit::WalkStep step;
    kit::WalkFunctions(host, kListWalk, step, [&](kit::WalkStep& at) {
      std::uint32_t number = kNoNumber;
      if (!NicFunctionNumber(at, kListWalk.owner, number)) return kit::WalkNext::kNext;
      if (ports.empty() || ports.back().adapterIndex != at.adapterIndex || ports.back().portIndex != at.portIndex) {
        ports.push_back({at.adapterIndex, at.portIndex, at.portInfo, at.adapterInfo.max_phy_ports, {}});
      }
      ports.back().nicFunctions.push_back(number);
      return kit::WalkNext::kNext;
    });
    for (const ListedPort& p : ports) {
      const std::string id = PortIdentifierText(p.info, p.maxPhyPorts, p.nicFunctions);
      TraceLevel(1, "PhysicalPortCmdsProcessor::CmdListCommon: Got Port=%s", id.c_str());
      rows.push_back({kit::StringField("Ports", id)});
    }
  });
}

}  // namespace skelder::cli
