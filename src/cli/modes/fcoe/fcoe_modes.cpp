// The FCoE mode tables: rows, help titles, usage lines and sub-modes, and what each list and get
// shows.
#include "cli/cmd_status.h"
#include "cli/modes/fcoe/fcoe_fields.h"
#include "cli/modes/fcoe_cmds_processor.h"

namespace skelder::cli::fcoe {
namespace {

using kit::MakeSubMode;

constexpr auto kFcoeRows = FcoeListRows<&FcoeListBody<kFcoeList>>("Discover list of Kolvan FCoE functions");
constexpr kit::SubMode kFcoeSubModes[] = {
    {"info", "use this command to get Kolvan FCoE info", &MakeSubMode<FCoEInfoCmdsProcessor>},
    {"vnport", "use this command to get Kolvan FCoE info", &MakeSubMode<FCoEVNPortCmdsProcessor>},
    {"target", "use this command to get Kolvan FCoE Target info", &MakeSubMode<FCoETargetCmdsProcessor>},
    {"lun", "use this command to get Kolvan FCoE Lun info", &MakeSubMode<FCoELunCmdsProcessor>},
};

constexpr auto kFcoeInfoRows = kit::GetRows<&FcoeGetBody<kFcoeInfoGet>>("get Kolvan FCoE function information");

constexpr auto kVNPortRows = FcoeListRows<&FcoeListBody<kVNPortList>>("Discover list of Kolvan FCoE VNPorts");
constexpr kit::SubMode kVNPortSubModes[] = {
    {"info", "use this command to get Kolvan FCoE VNPort info", &MakeSubMode<FCoEVNPortInfoCmdsProcessor>},
    {"stats", "use this command to get Kolvan FCoE VNPort stats", &MakeSubMode<FCoEVNPortStatsCmdsProcessor>},
};
constexpr auto kVNPortInfoRows = kit::GetRows<&FcoeGetBody<kVNPortInfoGet>>("get Kolvan FCoE VNPort information");
constexpr auto kVNPortStatsRows = kit::GetRows<&FcoeGetBody<kVNPortStatsGet>>("get Kolvan FCoE VNPort Statistics");

constexpr auto kTargetRows = FcoeListRows<&FcoeListBody<kTargetList>>("Discover list of Kolvan FCoE Targets");
constexpr kit::SubMode kTargetSubModes[] = {
    {"info", "use this command to get Kolvan FCoE Target info", &MakeSubMode<FCoETargetInfoCmdsProcessor>},
};
constexpr auto kTargetInfoRows = kit::GetRows<&FcoeGetBody<kTargetInfoGet>>("get Kolvan FCoE Target information");

constexpr auto kLunRows = FcoeListRows<&FcoeListBody<kLunList>>("Discover list of Kolvan FCoE Luns");
constexpr kit::SubMode kLunSubModes[] = {
    {"info", "use this command to get Kolvan FCoE Lun info", &MakeSubMode<FCoELunInfoCmdsProcessor>},
};
constexpr auto kLunInfoRows = kit::GetRows<&FcoeGetBody<kLunInfoGet>>("get Kolvan FCoE Lun information");

}  // namespace

const kit::ModeTable kFcoeTable = {"FCoECmdsProcessor", "FCoE", kFcoeRows, kFcoeListHelpId,
                                   kFcoeListUsages,     "-s",   kFcoeSubModes};
const kit::ModeTable kFcoeInfoTable = {"FCoEInfoCmdsProcessor", "port info", kFcoeInfoRows, kit::kGetRowsHelpId,
                                       kFcoeGetUsages};
const kit::ModeTable kVNPortTable = {"FCoEVNPortCmdsProcessor", "FCoE VNPort", kVNPortRows, kFcoeListHelpId,
                                     kFcoeListUsages,           "-v",          kVNPortSubModes};
const kit::ModeTable kVNPortInfoTable = {"FCoEVNPortInfoCmdsProcessor", "FCoE VNPort info", kVNPortInfoRows,
                                         kit::kGetRowsHelpId, kFcoeGetUsages};
const kit::ModeTable kVNPortStatsTable = {"FCoEVNPortStatsCmdsProcessor", "FCoE VNPort info", kVNPortStatsRows,
                                          kit::kGetRowsHelpId, kFcoeGetUsages};
const kit::ModeTable kTargetTable = {"FCoETargetCmdsProcessor", "FCoE Target", kTargetRows, kFcoeListHelpId,
                                     kFcoeListUsages,           "-v",          kTargetSubModes};
const kit::ModeTable kTargetInfoTable = {"FCoETargetInfoCmdsProcessor", "FCoE Target info", kTargetInfoRows,
                                         kit::kGetRowsHelpId, kFcoeGetUsages};
const kit::ModeTable kLunTable = {"FCoELunCmdsProcessor", "FCoE Lun", kLunRows, kFcoeListHelpId,
                                  kFcoeListUsages,        "-v",       kLunSubModes};
const kit::ModeTable kLunInfoTable = {"FCoELunInfoCmdsProcessor", "FCoE Lun info", kLunInfoRows, kit::kGetRowsHelpId,
                                      kFcoeGetUsages};

const FcoeListSpec kFcoeList = {"FCoECmdsProcessor", FcoeLevel::kFunction, "FCoEList", "FCOE"};
const FcoeListSpec kVNPortList = {"FCoEVNPortCmdsProcessor", FcoeLevel::kVNPort, "VNPortList", "VNPorts"};
const FcoeListSpec kTargetList = {"FCoETargetCmdsProcessor", FcoeLevel::kTarget, "TargetList", "Targets"};
const FcoeListSpec kLunList = {"FCoELunCmdsProcessor", FcoeLevel::kLun, "LunList", "Luns"};

const FcoeGetSpec kFcoeInfoGet = {
    FcoeLevel::kFunction,
    {"FCoEInformation", "FCOEInfo", "FCOEInfoList", FcoeStatusTexts(), "FCoEInfoCmdsProcessor"},
    kCmdAdapterNotFound,
    &FcoeInfoFields};
const FcoeGetSpec kVNPortInfoGet = {
    FcoeLevel::kVNPort,
    {"VNPortInformation", "VNPortInfo", "VNPortInfoList", FcoeStatusTexts(), "FCoEVNPortInfoCmdsProcessor"},
    kCmdInvalidParam,
    &VNPortInfoFields};
const FcoeGetSpec kVNPortStatsGet = {
    FcoeLevel::kVNPort,
    {"VNPortStatistics", "VNPortStats", "VNPortStatsList", FcoeStatusTexts(), "FCoEVNPortStatsCmdsProcessor"},
    kCmdInvalidParam,
    &VNPortStatsFields};
const FcoeGetSpec kTargetInfoGet = {
    FcoeLevel::kTarget,
    {"TargetInformation", "TargetInfo", "TargetInfoList", FcoeStatusTexts(), "FCoETargetInfoCmdsProcessor"},
    kCmdInvalidParam,
    &TargetInfoFields};
const FcoeGetSpec kLunInfoGet = {
    FcoeLevel::kLun,
    {"LunInformation", "LunInfo", "LunInfoList", FcoeStatusTexts(), "FCoELunInfoCmdsProcessor"},
    kCmdInvalidParam,
    &FcoeLunInfoFields};

}  // namespace skelder::cli::fcoe
