// The iSCSI mode tables: rows, help titles, usage lines and sub-modes, and what each list and
// get shows.
#include "cli/modes/iscsi/iscsi_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/iscsi/iscsi_commands.h"

namespace skelder::cli::iscsi {
namespace {

using kit::MakeSubMode;
using storage::GetBody;
using storage::ListBody;

// The LUN answer names each level that is missing.
const StatusTextTable& LunStatusTexts() {
  static const StatusTextTable texts = {
      {kCmdInvalidParam, "Failed, Invalid parameter"},
      {kCmdHostNotFound, "Failed, Host not found"},
      {kCmdAdapterNotFound, "Failed, Adapter not found"},
      {kCmdFunctionNotFound, "Failed, iSCSI Function not found"},
      {kCmdPortalNotFound, "Failed, iSCSI Portal not found"},
      {kCmdSessionNotFound, "Failed, iSCSI Session not found"},
      {kCmdTargetNotFound, "Failed, iSCSI Target not found"},
      {kCmdLunNotFound, "Failed, iSCSI LUN not found"},
  };
  return texts;
}

constexpr auto kIscsiRows = storage::ListRows<&ListBody<kIscsiList>>("Discover list of Kolvan iSCSI functions");
constexpr kit::SubMode kIscsiSubModes[] = {
    {"info", "use this command to get Kolvan iSCSI info", &MakeSubMode<ISCSIInfoCmdsProcessor>},
    {"portal", "use this command to get Kolvan iSCSI info", &MakeSubMode<ISCSIPortalCmdsProcessor>},
    {"target", "use this command to get Kolvan iSCSI info", &MakeSubMode<ISCSITargetCmdsProcessor>},
    {"lun", "use this command to get Kolvan iSCSI LUN info", &MakeSubMode<ISCSILunCmdsProcessor>},
};
constexpr auto kIscsiInfoRows = kit::GetRows<&GetBody<kIscsiInfoGet>>("get Kolvan iSCSI function information");

constexpr auto kPortalRows = storage::ListRows<&ListBody<kPortalList>>("Discover list of Kolvan iSCSI portals");
constexpr kit::SubMode kPortalSubModes[] = {
    {"info", "use this command to get Kolvan iSCSI info", &MakeSubMode<ISCSIPortalInfoCmdsProcessor>},
};
constexpr auto kPortalInfoRows = kit::GetRows<&GetBody<kPortalInfoGet>>("get Kolvan iSCSI function information");

constexpr auto kTargetRows = storage::ListRows<&ListBody<kTargetList>>("Discover list of Kolvan iSCSI Targets");
constexpr kit::SubMode kTargetSubModes[] = {
    {"info", "use this command to get Kolvan iSCSI target info", &MakeSubMode<ISCSITargetInfoCmdsProcessor>},
};
constexpr auto kTargetInfoRows = kit::GetRows<&GetBody<kTargetInfoGet>>("get Kolvan iSCSI target information");

constexpr auto kLunRows = storage::ListRows<&ListBody<kLunList>>("Discover list of Kolvan iSCSI Luns");
constexpr kit::SubMode kLunSubModes[] = {
    {"info", "use this command to get Kolvan iSCSI Lun info", &MakeSubMode<ISCSILunInfoCmdsProcessor>},
};
constexpr auto kLunInfoRows = kit::GetRows<&GetBody<kLunInfoGet>>("Get Kolvan iSCSI LUN information");

}  // namespace

const kit::ModeTable kIscsiTable = {"ISCSICmdsProcessor", "iSCSI", kIscsiRows, storage::kListHelpId,
                                    storage::kListUsages, "-s",    kIscsiSubModes};
const kit::ModeTable kIscsiInfoTable = {"ISCSIInfoCmdsProcessor", "iSCSI info", kIscsiInfoRows, kit::kGetRowsHelpId,
                                        storage::kGetUsages};
const kit::ModeTable kPortalTable = {"ISCSIPortalCmdsProcessor", "iSCSI", kPortalRows, storage::kListHelpId,
                                     storage::kListUsages,       "-p",    kPortalSubModes};
const kit::ModeTable kPortalInfoTable = {"ISCSIPortalInfoCmdsProcessor", "iSCSI portal info", kPortalInfoRows,
                                         kit::kGetRowsHelpId, storage::kGetUsages};
const kit::ModeTable kTargetTable = {"ISCSITargetCmdsProcessor", "iSCSI", kTargetRows, storage::kListHelpId,
                                     storage::kListUsages,       "-v",    kTargetSubModes};
const kit::ModeTable kTargetInfoTable = {"ISCSITargetInfoCmdsProcessor", "iSCSI target info", kTargetInfoRows,
                                         kit::kGetRowsHelpId, storage::kGetUsages};
const kit::ModeTable kLunTable = {"ISCSILunCmdsProcessor", "iSCSI", kLunRows, storage::kListHelpId,
                                  storage::kListUsages,    "-v",    kLunSubModes};
const kit::ModeTable kLunInfoTable = {"ISCSILunInfoCmdsProcessor", "iSCSI", kLunInfoRows, kit::kGetRowsHelpId,
                                      kit::kGetRowsUsages};

const storage::ListQuery kIscsiList = {"ISCSICmdsProcessor", "IscsiList", "Iscsi", &CollectFunctions};
const storage::ListQuery kPortalList = {"ISCSIPortalCmdsProcessor", "PortalList", "Portals", &CollectPortals};
const storage::ListQuery kTargetList = {"ISCSITargetCmdsProcessor", "TargetList", "Targets", &CollectTargets};
const storage::ListQuery kLunList = {"ISCSILunCmdsProcessor", "LunList", "Luns", &CollectLuns};

const storage::GetQuery kIscsiInfoGet = {
    {"ISCSIInformation", "ISCSIInfo", "ISCSIInfoList", storage::StatusTexts(), "ISCSIInfoCmdsProcessor"},
    &ValidFunctionId,
    &FindFunction};
const storage::GetQuery kPortalInfoGet = {
    {"PortalInformation", "PortalInfo", "PortalInfoList", storage::StatusTexts(), "ISCSIPortalInfoCmdsProcessor"},
    &ValidPortalId,
    &FindPortal};
const storage::GetQuery kTargetInfoGet = {
    {"TargetInformation", "TargetInfo", "TargetInfoList", storage::StatusTexts(), "ISCSITargetInfoCmdsProcessor"},
    &ValidTargetId,
    &FindTarget};
const storage::GetQuery kLunInfoGet = {
    {"LunInformation", "LunInfo", "LunInfoList", LunStatusTexts(), "ISCSILunInfoCmdsProcessor"},
    &ValidLunId,
    &FindLun};

}  // namespace skelder::cli::iscsi
