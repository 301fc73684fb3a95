// The tool interpreter: the command table registered as Tcl commands, each run through the
// FwUpgWf2 facade with the run's context, its status left in g_uUpgRetCode.

#include <cstdio>

#include "fwtool/fw_upg_wf2.h"
#include "fwtool/tool_interp.h"
#include "runtime/trace.h"

namespace skelder::fwtool {

bool g_bResetRequested = false;
std::uint64_t g_u64CfgOptionValue = 0;

namespace {

constexpr const char* kSessionKey = "skelder::tool";

constexpr ToolCommandRow kCommands[] = {
    {"q", CmdQuit, true},
    {"_reset", CmdReset, true},
    {"cfg", CmdCfg, false},
    {"upgrade", CmdUpgrade, false},
    {"phy", CmdPhy, false},
    {"update_cfg", CmdUpdateCfg, false},
    {"_dump", CmdDump, false},
    {"_prg", CmdProgram, false},
    {"unknown", CmdUnknown, false},
};

void FreeSession(ClientData data, Tcl_Interp*) { delete static_cast<ToolSession*>(data); }

int RunCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const auto* row = static_cast<const ToolCommandRow*>(data);
  ToolSession* session = SessionOf(interp);
  // Outside a run the command may not reach the adapter.
  ToolContext context = session != nullptr && session->running
                            ? session->context
                            : RefusedToolContext(interp, SelectedNic.adapter.block.handle, SelectedNic.adapter.device_id,
                                                 SelectedNic.adapter.block.nic_type);
  ToolCall call{interp, {}, context, SelectedNic};
  for (int i = 0; i < objc; ++i) call.words.emplace_back(Tcl_GetString(objv[i]));
  // The command Tcl did not know comes to "unknown" as its first argument.
  const std::string& word = row->handler == CmdUnknown && call.count() > 1 ? call.words[1] : call.words[0];
  Tcl_ResetResult(interp);
  const std::uint32_t status = FwUpgWf2::Command(row->handler, call);
  if (!row->keeps_status) g_uUpgRetCode = status;
  TraceLevel(kTraceInformation, "Tool command %s: status %u", word.c_str(), status);
  return ToolSucceeded(status) ? TCL_OK : TCL_ERROR;
}

}  // namespace

void ToolCall::Result(const std::string& text) const {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.data(), static_cast<int>(text.size())));
}

std::span<const ToolCommandRow> ToolCommandTable() { return kCommands; }

ToolSession* SessionOf(Tcl_Interp* interp) {
  return interp == nullptr ? nullptr : static_cast<ToolSession*>(Tcl_GetAssocData(interp, kSessionKey, nullptr));
}

Tcl_Interp* CreateUpgInterp() {
  if (!EnsureTclLibrary()) return nullptr;
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (interp == nullptr) {
    Trace("CreateUpgInterp(): Tcl_CreateInterp() failed");
    return nullptr;
  }
  Tcl_SetAssocData(interp, kSessionKey, FreeSession, new ToolSession);
  for (const ToolCommandRow& row : kCommands) {
    Tcl_CreateObjCommand(interp, row.name, RunCommand, const_cast<ToolCommandRow*>(&row), nullptr);
  }
  return interp;
}

std::uint32_t CmdUnknown(ToolCall& call) {
  const std::string word = call.count() > 1 ? call.words[1] : "";
  call.Result("invalid command name \"" + word + "\"");
  return kToolUnknownCommand;
}

std::uint32_t CmdQuit(ToolCall&) { return kToolOk; }

std::uint32_t CmdReset(ToolCall&) {
  g_bResetRequested = true;
  return kToolOk;
}

}  // namespace skelder::fwtool
