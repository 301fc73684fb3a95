// The FCoE mode tables: rows, help titles, usage lines and sub-modes, and what each list and get
// shows.
#include "cli/modes/fcoe/fcoe_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/fcoe/fcoe_commands.h"
#include "cli/modes/fcoe/fcoe_fields.h"

namespace skelder::cli::fcoe {
namespace {

using kit::MakeSubMode;
using storage::GetBody;
using storage::ListBody;

constexpr auto kFcoeRows = storage::ListRows<&ListBody<kFcoeList>>("Discover list of Kolvan FCoE functions");
constexpr kit::SubMode kFcoeSubModes[] = {
    {"info", "use this command to get Kolvan FCoE info", &MakeSubMode<FCoEInfoCmdsProcessor>},
    {"vnport", "use this command to get Kolvan FCoE info", &MakeSubMode<FCoEVNPortCmdsProcessor>},
    {"target", "use this command to get Kolvan FCoE Target info", &MakeSubMode<FCoETargetCmdsProcessor>},
    {"lun", "use this command to get Kolvan FCoE Lun info", &MakeSubMode<FCoELunCmdsProcessor>},
};

constexpr auto kFcoeInfoRows = kit::GetRows<&GetBody<kFcoeInfoGet>>("get Kolvan FCoE function information");

constexpr auto kVNPortRows = storage::ListRows<&ListBody<kVNPortList>>("Discover list of Kolvan FCoE VNPorts");
constexpr kit::SubMode kVNPortSubModes[] = {
    {"info", "use this command to get Kolvan FCoE VNPort info", &MakeSubMode<FCoEVNPortInfoCmdsProcessor>},
    {"stats", "use this command to get Kolvan FCoE VNPort stats", &MakeSubMode<FCoEVNPortStatsCmdsProcessor>},
};
constexpr auto kVNPortInfoRows = kit::GetRows<&GetBody<kVNPortInfoGet>>("get Kolvan FCoE VNPort information");
constexpr auto kVNPortStatsRows = kit::GetRows<&GetBody<kVNPortStatsGet>>("get Kolvan FCoE VNPort Statistics");

constexpr auto kTargetRows = storage::ListRows<&ListBody<kTargetList>>("Discover list of Kolvan FCoE Targets");
constexpr kit::SubMode kTargetSubModes[] = {
    {"info", "use this command to get Kolvan FCoE Target info", &MakeSubMode<FCoETargetInfoCmdsProcessor>},
};
constexpr auto kTargetInfoRows = kit::GetRows<&GetBody<kTargetInfoGet>>("get Kolvan FCoE Target information");

constexpr auto kLunRows = storage::ListRows<&ListBody<kLunList>>("Discover list of Kolvan FCoE Luns");
constexpr kit::SubMode kLunSubModes[] = {
    {"info", "use this command to get Kolvan FCoE Lun info", &MakeSubMode<FCoELunInfoCmdsProcessor>},
};
constexpr auto kLunInfoRows = kit::GetRows<&GetBody<kLunInfoGet>>("get Kolvan FCoE Lun information");

}  // namespace

const kit::ModeTable kFcoeTable = {"FCoECmdsProcessor", "FCoE", kFcoeRows, storage::kListHelpId,
                                   storage::kListUsages,     "-s",   kFcoeSubModes};
const kit::ModeTable kFcoeInfoTable = {"FCoEInfoCmdsProcessor", "port info", kFcoeInfoRows, kit::kGetRowsHelpId,
                                       storage::kGetUsages};
const kit::ModeTable kVNPortTable = {"FCoEVNPortCmdsProcessor", "FCoE VNPort", kVNPortRows, storage::kListHelpId,
                                     storage::kListUsages,           "-v",          kVNPortSubModes};
const kit::ModeTable kVNPortInfoTable = {"FCoEVNPortInfoCmdsProcessor", "FCoE VNPort info", kVNPortInfoRows,
                                         kit::kGetRowsHelpId, storage::kGetUsages};
const kit::ModeTable kVNPortStatsTable = {"FCoEVNPortStatsCmdsProcessor", "FCoE VNPort info", kVNPortStatsRows,
                                          kit::kGetRowsHelpId, storage::kGetUsages};
const kit::ModeTable kTargetTable = {"FCoETargetCmdsProcessor", "FCoE Target", kTargetRows, storage::kListHelpId,
                                     storage::kListUsages,           "-v",          kTargetSubModes};
const kit::ModeTable kTargetInfoTable = {"FCoETargetInfoCmdsProcessor", "FCoE Target info", kTargetInfoRows,
                                         kit::kGetRowsHelpId, storage::kGetUsages};
const kit::ModeTable kLunTable = {"FCoELunCmdsProcessor", "FCoE Lun", kLunRows, storage::kListHelpId,
                                  storage::kListUsages,        "-v",       kLunSubModes};
const kit::ModeTable kLunInfoTable = {"FCoELunInfoCmdsProcessor", "FCoE Lun info", kLunInfoRows, kit::kGetRowsHelpId,
                                      storage::kGetUsages};

const storage::ListQuery kFcoeList = {"FCoECmdsProcessor", "FCoEList", "FCOE", &Collect<FcoeLevel::kFunction>};
const storage::ListQuery kVNPortList = {"FCoEVNPortCmdsProcessor", "VNPortList", "VNPorts", &Collect<FcoeLevel::kVNPort>};
const storage::ListQuery kTargetList = {"FCoETargetCmdsProcessor", "TargetList", "Targets", &Collect<FcoeLevel::kTarget>};
const storage::ListQuery kLunList = {"FCoELunCmdsProcessor", "LunList", "Luns", &Collect<FcoeLevel::kLun>};

const storage::GetQuery kFcoeInfoGet = {
    {"FCoEInformation", "FCOEInfo", "FCOEInfoList", storage::StatusTexts(), "FCoEInfoCmdsProcessor"},
    &Valid<FcoeLevel::kFunction>,
    &Find<FcoeLevel::kFunction, &FcoeInfoFields, kCmdAdapterNotFound>};
const storage::GetQuery kVNPortInfoGet = {
    {"VNPortInformation", "VNPortInfo", "VNPortInfoList", storage::StatusTexts(), "FCoEVNPortInfoCmdsProcessor"},
    &Valid<FcoeLevel::kVNPort>,
    &Find<FcoeLevel::kVNPort, &VNPortInfoFields, kCmdInvalidParam>};
const storage::GetQuery kVNPortStatsGet = {
    {"VNPortStatistics", "VNPortStats", "VNPortStatsList", storage::StatusTexts(), "FCoEVNPortStatsCmdsProcessor"},
    &Valid<FcoeLevel::kVNPort>,
    &Find<FcoeLevel::kVNPort, &VNPortStatsFields, kCmdInvalidParam>};
const storage::GetQuery kTargetInfoGet = {
    {"TargetInformation", "TargetInfo", "TargetInfoList", storage::StatusTexts(), "FCoETargetInfoCmdsProcessor"},
    &Valid<FcoeLevel::kTarget>,
    &Find<FcoeLevel::kTarget, &TargetInfoFields, kCmdInvalidParam>};
const storage::GetQuery kLunInfoGet = {
    {"LunInformation", "LunInfo", "LunInfoList", storage::StatusTexts(), "FCoELunInfoCmdsProcessor"},
    &Valid<FcoeLevel::kLun>,
    &Find<FcoeLevel::kLun, &FcoeLunInfoFields, kCmdInvalidParam>};

}  // namespace skelder::cli::fcoe
