#pragma once
// Inside the front end: the tool interpreter's state, the command table and what a command
// handler is given.

#include <tcl.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fwtool/front_end.h"
#include "fwtool/tool_context.h"

namespace skelder::fwtool {

// Loads and starts the Tcl library once per process (setting g_bTclInitialized) and gives it
// standard channels that write to the trace; false when it cannot be loaded.
bool EnsureTclLibrary();

// What an interpreter of the tool keeps: the context of the run in progress.
struct ToolSession {
  bool running = false;  // inside ProcessCommand: `context` is the selected adapter's
  ToolContext context;
};
// The session of a tool interpreter; null for another interpreter.
ToolSession* SessionOf(Tcl_Interp* interp);

// One command as a handler sees it: its words (the command word first) and the run's context.
// `context` is the copy the current-context pointer names while the handler runs.
struct ToolCall {
  Tcl_Interp* interp;
  std::vector<std::string> words;
  ToolContext& context;
  const SelectedNicRecords& selected;

  std::size_t count() const { return words.size(); }
  // Sets the interpreter's result text.
  void Result(const std::string& text) const;
};

// A handler answers the tool status of its command.
using ToolHandler = std::uint32_t (*)(ToolCall& call);

struct ToolCommandRow {
  const char* name;
  ToolHandler handler;
  bool keeps_status;  // leaves g_uUpgRetCode as the running command set it
};
std::span<const ToolCommandRow> ToolCommandTable();

// The reset the last command asked for ("_reset", or a change without -noreset).
extern bool g_bResetRequested;
// The value the last "cfg -show" read.
extern std::uint64_t g_u64CfgOptionValue;

// The handlers, one file each.
std::uint32_t CmdQuit(ToolCall& call);
std::uint32_t CmdReset(ToolCall& call);
std::uint32_t CmdCfg(ToolCall& call);
std::uint32_t CmdUpgrade(ToolCall& call);
std::uint32_t CmdPhy(ToolCall& call);
std::uint32_t CmdUpdateCfg(ToolCall& call);
std::uint32_t CmdDump(ToolCall& call);
std::uint32_t CmdProgram(ToolCall& call);
std::uint32_t CmdUnknown(ToolCall& call);

}  // namespace skelder::fwtool
