#pragma once
// The `iscsi` command mode and the modes below it, each made of its table: the iSCSI list; info
// (one iSCSI function); portal with its info mode; target with its info mode; lun with its info
// mode. The walk and the finders are beside it, the bodies in storage/.

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/storage/storage_commands.h"

namespace skelder::cli {

namespace iscsi {
extern const kit::ModeTable kIscsiTable, kIscsiInfoTable, kPortalTable, kPortalInfoTable, kTargetTable,
    kTargetInfoTable, kLunTable, kLunInfoTable;

// What each mode's list or get shows.
extern const storage::ListQuery kIscsiList, kPortalList, kTargetList, kLunList;
extern const storage::GetQuery kIscsiInfoGet, kPortalInfoGet, kTargetInfoGet, kLunInfoGet;
}  // namespace iscsi

using ISCSICmdsProcessor = kit::TableMode<iscsi::kIscsiTable>;
using ISCSIInfoCmdsProcessor = kit::TableMode<iscsi::kIscsiInfoTable>;
using ISCSIPortalCmdsProcessor = kit::TableMode<iscsi::kPortalTable>;
using ISCSIPortalInfoCmdsProcessor = kit::TableMode<iscsi::kPortalInfoTable>;
using ISCSITargetCmdsProcessor = kit::TableMode<iscsi::kTargetTable>;
using ISCSITargetInfoCmdsProcessor = kit::TableMode<iscsi::kTargetInfoTable>;
using ISCSILunCmdsProcessor = kit::TableMode<iscsi::kLunTable>;
using ISCSILunInfoCmdsProcessor = kit::TableMode<iscsi::kLunInfoTable>;

}  // namespace skelder::cli
