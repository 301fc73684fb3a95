#include "objects/function/function_entries.h"

namespace skelder::objects {

template <>
FunctionEntries LibraryEntries<FunctionEntries>() {
  return {VykmapiRetrieveLinkStatusEx,   VykmapiInitDiag,
          VykmapiUnInitDiag,             VykmapiSuspendDriverEx,
          VykmapiResumeDriverEx,         VykmapiTestControlRegistersEx,
          VykmapiTestMIIRegistersEx,     VykmapiTestEEPROMEx,
          VykmapiTestInternalMemoryEx,   VykmapiTestInterruptEx,
          VykmapiTestLoopBackEx,         VykmapiTestCPUEx,
          VykmapiTestLEDsEx,             VykmapiGetNUXXNicPartCfg,
          VykmapiSetNUXXNicPartCfg,      VykmapiGetNicPartCfg,
          VykmapiSetNicPartCfg,          VykmapiGetNivCfg,
          VykmapiSetNivCfg,              VykmapiGetNivPortProfile,
          VykmapiGetSRIOVforSF,          VykmapiSetSRIOVforSF,
          VykmapiGetSRIOVSwitchInfo,     VykmapiGetSRIOVSwitchStats,
          VykmapiGetSRIOVVFInfo,         VykmapiGetSRIOVVFStats,
          VykmapiGetResourceConfig,      VykmapiSetResourceConfig,
          VykmapiGetVLANTableCfg,        VykmapiSetVLANTableCfg};
}

namespace {

void DeleteInterpreter(Tcl_Interp* interp) { Tcl_DeleteInterp(interp); }

}  // namespace

template <>
FirmwareToolEntries LibraryEntries<FirmwareToolEntries>() {
  return {fwtool::_CanUpgradeFW,          fwtool::CreateUpgInterp,        fwtool::ProcessCommand, DeleteInterpreter,
          fwtool::GetNvmCfgOptionByNumber, fwtool::SetNvmCfgOptionByNumber};
}

}  // namespace skelder::objects
