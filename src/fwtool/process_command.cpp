// One tool run on the selected adapter: its diagnostic lock, the context and ::toe of the
// device, the command, then "q".

#include <cstdio>
#include <string>

#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/ten_gig_directory.h"
#include "fwtool/tool_interp.h"
#include "platform/tzra_nvram_layout.h"
#include "runtime/trace.h"

namespace skelder::fwtool {
namespace {

void SetElement(Tcl_Interp* interp, const char* array, const char* name, const std::string& value) {
  Tcl_SetVar2(interp, array, name, value.c_str(), TCL_GLOBAL_ONLY);
}

// ::toe for the selected adapter: chip number and PCI ids from its records, fibre boards as
// "SERDES", port 0 for PCI function 0, auxiliary power present (a PCI Express board's), the
// management-library handle as the device number, and whether the VPD is the extended
// directory's image.
void FillDeviceArrays(Tcl_Interp* interp, const SelectedNicRecords& a, bool vpd_image) {
  const VYK_ADAPTER_INFO& i = a.adapter;
  constexpr std::uint32_t kFibreMedia = 4;
  SetElement(interp, "::toe", "IS_VPD_IMAGE", vpd_image ? "1" : "0");
  SetElement(interp, "::toe", "BOARD", std::to_string(i.device_id));
  SetElement(interp, "::toe", "PHY_TYPE", i.media_type == kFibreMedia ? "SERDES" : "COPPER");
  SetElement(interp, "::toe", "VAUX_PRESET", "1");
  SetElement(interp, "::toe", "PORT0", a.details.function_no == 0 ? "1" : "0");
  SetElement(interp, "::toe", "CHIP_REV", std::to_string(i.chip_rev));
  SetElement(interp, "::toe", "DEV", std::to_string(i.block.handle));
  SetElement(interp, "::toe", "VID", std::to_string(i.vendor_id));
  SetElement(interp, "::toe", "DID", std::to_string(i.device_id));
  SetElement(interp, "::toe", "SVID", std::to_string(i.subsys_vendor_id));
  SetElement(interp, "::toe", "SSID", std::to_string(i.subsys_id));
  SetElement(interp, "::sys", "DISP_BYTE", "0");
}

// Whether a 10G NVRAM keeps its VPD as the extended directory's image.
bool HoldsVpdImage(ToolContext& context) {
  if (context.nic_type != kNicTenGig || context.refused) return false;
  CurrentToolContext current(&context);
  nvm::TenGigDirectories d;
  nvm::EntryPlace place;
  return nvm::ReadTenGigDirectories(&d) == kToolOk && d.Find(nvm::kVpdImageType, &place) && place.extended;
}

}  // namespace

void ProcessCommand(Tcl_Interp* interp) {
  ToolSession* session = SessionOf(interp);
  if (session == nullptr) {
    Trace("ProcessCommand(): not a tool interpreter");
    g_uUpgRetCode = kToolDeviceUnavailable;
    return;
  }
  const VYK_ADAPTER_INFO& info = SelectedNic.adapter;
  const std::uint32_t handle = info.block.handle;
  const std::uint32_t lock = VykmapiInitDiag(handle);
  const bool held = lock == VYKMAPI_OK;
  if (held) {
    session->context = DeviceToolContext(interp, handle, info.device_id, info.block.nic_type,
                                         SelectedNic.details.nvram_size);
  } else {
    // Another process works on the adapter (or there is none): nothing reaches it.
    g_uUpgRetCode = lock == VYKMAPI_LOCK_NIC_FAILED ? kToolDeviceUnavailable : kToolNoNicHandle;
    TraceLevel(kTraceDebug, "ProcessCommand(): VykmapiInitDiag(%u) returned %u, status %u", handle, lock,
               g_uUpgRetCode);
    session->context = RefusedToolContext(interp, handle, info.device_id, info.block.nic_type);
  }
  const std::uint32_t preset = g_uUpgRetCode;
  g_bResetRequested = false;
  FillDeviceArrays(interp, SelectedNic, HoldsVpdImage(session->context));
  session->running = true;
  TraceLevel(kTraceInformation, "ProcessCommand(): %s", g_szUpgCommand);
  if (Tcl_Eval(interp, g_szUpgCommand) != TCL_OK) {
    TraceLevel(kTraceDebug, "ProcessCommand(): %s", Tcl_GetStringResult(interp));
    // A text Tcl could not read as a command reaches no handler.
    if (ToolSucceeded(g_uUpgRetCode)) g_uUpgRetCode = kToolParameterError;
  }
  Tcl_Eval(interp, "q");
  session->running = false;
  if (g_bResetRequested) TraceLevel(kTraceInformation, "ProcessCommand(): the adapter is to be reset");
  if (held) {
    VykmapiUnInitDiag(handle);
  } else {
    g_uUpgRetCode = preset;
  }
  TraceLevel(kTraceInformation, "ProcessCommand(): status %u", g_uUpgRetCode);
}

bool SetNvmCfgOptionByNumber(bool noReset, std::uint32_t option, std::uint32_t value) {
  char setting[32];
  std::snprintf(setting, sizeof setting, "%u=%u", option, value);
  const bool built = noReset ? SetUpgCommand({"cfg", setting, "-noreset"}) : SetUpgCommand({"cfg", setting});
  if (!built) return false;
  Tcl_Interp* interp = CreateUpgInterp();
  if (interp == nullptr) return false;
  g_uUpgRetCode = kToolOk;
  ProcessCommand(interp);
  Tcl_DeleteInterp(interp);
  return ToolSucceeded(g_uUpgRetCode);
}

std::uint32_t GetNvmCfgOptionByNumber(std::uint32_t option, std::uint32_t* value) {
  if (value == nullptr) {
    g_uUpgRetCode = kToolParameterError;
    return 1;
  }
  char number[16];
  std::snprintf(number, sizeof number, "#%u", option);
  if (!SetUpgCommand({"cfg", "-show", number})) return 1;
  Tcl_Interp* interp = CreateUpgInterp();
  if (interp == nullptr) return 1;
  g_uUpgRetCode = kToolOk;
  g_u64CfgOptionValue = 0;
  ProcessCommand(interp);
  Tcl_DeleteInterp(interp);
  if (!ToolSucceeded(g_uUpgRetCode)) return 1;
  *value = static_cast<std::uint32_t>(g_u64CfgOptionValue);
  return 0;
}

}  // namespace skelder::fwtool
