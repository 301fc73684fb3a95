#pragma once
// The `fcoe` command mode and the modes below it, each made of its table: the FCoE list; info
// (one FCoE function); vnport with its info and stats modes; target with its info mode; lun
// with its info mode. The walk and the finders are beside it, the bodies in storage/.

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/storage/storage_commands.h"

namespace skelder::cli {

namespace fcoe {
extern const kit::ModeTable kFcoeTable, kFcoeInfoTable, kVNPortTable, kVNPortInfoTable, kVNPortStatsTable,
    kTargetTable, kTargetInfoTable, kLunTable, kLunInfoTable;

// What each mode's list or get shows.
extern const storage::ListQuery kFcoeList, kVNPortList, kTargetList, kLunList;
extern const storage::GetQuery kFcoeInfoGet, kVNPortInfoGet, kVNPortStatsGet, kTargetInfoGet, kLunInfoGet;
}  // namespace fcoe

using FCoECmdsProcessor = kit::TableMode<fcoe::kFcoeTable>;
using FCoEInfoCmdsProcessor = kit::TableMode<fcoe::kFcoeInfoTable>;
using FCoEVNPortCmdsProcessor = kit::TableMode<fcoe::kVNPortTable>;
using FCoEVNPortInfoCmdsProcessor = kit::TableMode<fcoe::kVNPortInfoTable>;
using FCoEVNPortStatsCmdsProcessor = kit::TableMode<fcoe::kVNPortStatsTable>;
using FCoETargetCmdsProcessor = kit::TableMode<fcoe::kTargetTable>;
using FCoETargetInfoCmdsProcessor = kit::TableMode<fcoe::kTargetInfoTable>;
using FCoELunCmdsProcessor = kit::TableMode<fcoe::kLunTable>;
using FCoELunInfoCmdsProcessor = kit::TableMode<fcoe::kLunInfoTable>;

}  // namespace skelder::cli
