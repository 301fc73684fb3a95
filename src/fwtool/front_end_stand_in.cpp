// Stand-ins of the firmware tool front end until the tool itself is built: every routine that
// would run the tool answers "not supported" and traces that it did. The callers' side (the
// function object's firmware operations, the port-mode options) runs against them unchanged.

#include "fwtool/front_end.h"
#include "runtime/trace.h"

namespace skelder::fwtool {
namespace {

void TraceStandIn(const char* routine) {
  TraceLevel(kTraceDebug, "%s: the firmware tool is not available on this host\r\n", routine);
}

}  // namespace

bool _CanUpgradeFW(const VYK_ADAPTER_INFO* /*adapter*/) {
  TraceStandIn("_CanUpgradeFW");
  return false;
}

Tcl_Interp* CreateUpgInterp() {
  TraceStandIn("CreateUpgInterp");
  return nullptr;
}

void ProcessCommand(Tcl_Interp* /*interp*/) {
  TraceStandIn("ProcessCommand");
  g_uUpgRetCode = kToolUnsupportedFeature;
}

bool SetNvmCfgOptionByNumber(bool /*noReset*/, std::uint32_t /*option*/, std::uint32_t /*value*/) {
  TraceStandIn("SetNvmCfgOptionByNumber");
  g_uUpgRetCode = kToolUnsupportedFeature;
  return false;
}

std::uint32_t GetNvmCfgOptionByNumber(std::uint32_t /*option*/, std::uint32_t* value) {
  TraceStandIn("GetNvmCfgOptionByNumber");
  g_uUpgRetCode = value == nullptr ? kToolParameterError : kToolUnsupportedFeature;
  return 1;
}

NvmImageFile::NvmImageFile(Tcl_Interp* /*interp*/, const char* /*path*/, std::uint32_t /*imageType*/,
                           std::uint32_t /*flag*/) {}

NvmImageFile::~NvmImageFile() = default;

bool NvmImageFile::IsTypeInNvram(std::uint32_t /*imageType*/) {
  TraceStandIn("NvmImageFile::IsTypeInNvram");
  return false;
}

}  // namespace skelder::fwtool
