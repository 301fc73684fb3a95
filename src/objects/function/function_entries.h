#pragma once
// The management-library entries and the firmware tool front end that the function object
// calls, each reached through a table of the library_entries.h kind, so a test can stand in for
// an answer no simulated driver or tool gives (more VFs than asked for, a setter answering 201,
// a tool status).

#include <tcl.h>

#include "fwtool/front_end.h"
#include "objects/base/library_entries.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

struct FunctionEntries {
  decltype(&VykmapiRetrieveLinkStatusEx) RetrieveLinkStatusEx;
  decltype(&VykmapiInitDiag) InitDiag;
  decltype(&VykmapiUnInitDiag) UnInitDiag;
  decltype(&VykmapiSuspendDriverEx) SuspendDriverEx;
  decltype(&VykmapiResumeDriverEx) ResumeDriverEx;
  decltype(&VykmapiTestControlRegistersEx) TestControlRegistersEx;
  decltype(&VykmapiTestMIIRegistersEx) TestMIIRegistersEx;
  decltype(&VykmapiTestEEPROMEx) TestEEPROMEx;
  decltype(&VykmapiTestInternalMemoryEx) TestInternalMemoryEx;
  decltype(&VykmapiTestInterruptEx) TestInterruptEx;
  decltype(&VykmapiTestLoopBackEx) TestLoopBackEx;
  decltype(&VykmapiTestCPUEx) TestCPUEx;
  decltype(&VykmapiTestLEDsEx) TestLEDsEx;
  decltype(&VykmapiGetNUXXNicPartCfg) GetNUXXNicPartCfg;
  decltype(&VykmapiSetNUXXNicPartCfg) SetNUXXNicPartCfg;
  decltype(&VykmapiGetNicPartCfg) GetNicPartCfg;
  decltype(&VykmapiSetNicPartCfg) SetNicPartCfg;
  decltype(&VykmapiGetNivCfg) GetNivCfg;
  decltype(&VykmapiSetNivCfg) SetNivCfg;
  decltype(&VykmapiGetNivPortProfile) GetNivPortProfile;
  decltype(&VykmapiGetSRIOVforSF) GetSRIOVforSF;
  decltype(&VykmapiSetSRIOVforSF) SetSRIOVforSF;
  decltype(&VykmapiGetSRIOVSwitchInfo) GetSRIOVSwitchInfo;
  decltype(&VykmapiGetSRIOVSwitchStats) GetSRIOVSwitchStats;
  decltype(&VykmapiGetSRIOVVFInfo) GetSRIOVVFInfo;
  decltype(&VykmapiGetSRIOVVFStats) GetSRIOVVFStats;
  decltype(&VykmapiGetResourceConfig) GetResourceConfig;
  decltype(&VykmapiSetResourceConfig) SetResourceConfig;
  decltype(&VykmapiGetVLANTableCfg) GetVLANTableCfg;
  decltype(&VykmapiSetVLANTableCfg) SetVLANTableCfg;
};
template <>
FunctionEntries LibraryEntries<FunctionEntries>();
inline const FunctionEntries& Fn() { return EntriesInUse<FunctionEntries>(); }

struct FirmwareToolEntries {
  decltype(&fwtool::_CanUpgradeFW) CanUpgradeFW;
  decltype(&fwtool::CreateUpgInterp) CreateUpgInterp;
  decltype(&fwtool::ProcessCommand) ProcessCommand;
  void (*DeleteInterp)(Tcl_Interp* interp);
  // The NVM option shortcuts (the adapter's port mode).
  decltype(&fwtool::GetNvmCfgOptionByNumber) GetNvmCfgOptionByNumber;
  decltype(&fwtool::SetNvmCfgOptionByNumber) SetNvmCfgOptionByNumber;
};
template <>
FirmwareToolEntries LibraryEntries<FirmwareToolEntries>();
inline const FirmwareToolEntries& Tool() { return EntriesInUse<FirmwareToolEntries>(); }

}  // namespace skelder::objects
