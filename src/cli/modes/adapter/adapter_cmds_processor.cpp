#include "cli/modes/adapter/adapter_cmds_processor.h"

#include "cli/modes/adapter/adapter_info_cmds_processor.h"
#include "cli/modes/adapter/adapter_vpd_cmds_processor.h"
#include "cli/modes/config_mode/adapter_mode_cmds_processor.h"
#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/list_body.h"
#include "cli/modes/npar_cfg/adapter_npar_cfg_cmds_processor.h"
#include "cli/modes/port_mode/adapter_port_mode_cmds_processor.h"
#include "cli/modes/qinq/adapter_qinq_cmds_processor.h"
#include "cli/modes/sriov/adapter_sriov_mode.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

enum : std::uint32_t { kIdList = 0, kIdUpdate = 1, kIdHelp = 2, kIdListCli = 3, kIdUpdateCli = 4 };

constexpr CmdRow kRows[] = {
    {"list", "Discover list of Kolvan adapters", kIdList,
     &kit::RunBody<&AdapterCmdsProcessor::CmdListCommon, kOutputXml>, false},
    {"update", "Update firmware on the Kolvan Adapter", kIdUpdate,
     &kit::RunBody<&AdapterCmdsProcessor::CmdUpdateCommon, kOutputXml>, false},
    {"help", "List of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"listcli", "Discover list of Kolvan adapters", kIdListCli,
     &kit::RunBody<&AdapterCmdsProcessor::CmdListCommon, kOutputText>},
    {"updatecli", "Update firmware on the Kolvan Adapter", kIdUpdateCli,
     &kit::RunBody<&AdapterCmdsProcessor::CmdUpdateCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {
    {kIdListCli, "Usage: list\r\n"},
    {kIdUpdateCli, "Usage: [identifier] [flashfile]\r\n"},
};
// Created in this order when the mode is made, listed and searched after the rows.
constexpr kit::SubMode kSubModes[] = {
    {"info", "use this command to get Kolvan Adapter info", &kit::MakeSubMode<AdapterInfoCmdsProcessor>},
    {"nparCfg", "use this command to get/set Kolvan Adapter NPAR info", &kit::MakeSubMode<AdapterNParCfgCmdsProcessor>},
    {"mode", "use this command to get/set Kolvan Adapter mode", &kit::MakeSubMode<AdapterModeCmdsProcessor>},
    {"defCfg", "use this command to get/set Kolvan Adapter default config info",
     &kit::MakeSubMode<AdapterDefaultCfgCmdsProcessor>},
    {"sriov", "use this command to get/set Kolvan Adapter SRIOV info", &kit::MakeSubMode<AdapterSRIOVCmdsProcessor>},
    {"vpd", "use this command to get Kolvan Adapter VPD info", &kit::MakeSubMode<AdapterVPDCmdsProcessor>},
    {"portmode", "use this command to get/set Kolvan Adapter port mode",
     &kit::MakeSubMode<AdapterPortModeCmdsProcessor>},
    {"qinq", "use this command to get/set Kolvan Adapter VLAN QinQ info", &kit::MakeSubMode<AdapterQinQCmdsProcessor>},
};
constexpr kit::ModeTable kTable = {"AdapterCmdsProcessor", "Adapter", kRows, kIdHelp, kUsages, "-s", kSubModes};

// Adapters of these kinds are listed; the first port whose information is read names each.
constexpr kit::WalkQuery kListWalk = {kit::kNicWalkKinds, true, nullptr};

}  // namespace

AdapterCmdsProcessor::AdapterCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                           const std::string& description, std::uint32_t commandId,
                                           std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::uint32_t AdapterCmdsProcessor::CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                  std::uint32_t outputMode) {
  constexpr kit::ListAnswer kList = {"AdapterCmdsProcessor", "AdapterList", "AdapterCmdsProcessor::CmdListCommon"};
  return kit::RunList(mode, args, outputMode, kList, [](kit::HostView& host, std::vector<kit::FieldList>& rows) {
    kit::WalkStep step;
    // The first port whose information is read names the adapter; its other ports are not read.
    kit::WalkPorts(host, kListWalk, step, [&](kit::WalkStep& at) {
      const std::string id = AdapterIdentifier(at.portInfo);
      TraceLevel(1, "AdapterCmdsProcessor::CmdListCommon: Got Adapter=%s", id.c_str());
      rows.push_back({kit::StringField("Adapters", id)});
      return kit::WalkNext::kNextAdapter;
    });
  });
}

}  // namespace skelder::cli
