// The Tcl library of the process: loaded at its first use (tcl_loader.h), started once before the
// first interpreter, with standard channels of its own. Standard output carries the program's XML
// answer, so nothing of the tool may reach it: the interpreter's stdout and stderr write to the
// trace, and its stdin reads nothing.

#include <string>

#include "fwtool/front_end.h"
#include "fwtool/tcl_loader.h"
#include "fwtool/tool_interp.h"
#include "runtime/trace.h"

namespace skelder::fwtool {

namespace {

int Close(ClientData, Tcl_Interp*) { return 0; }

int Input(ClientData, char*, int, int* error) {
  *error = 0;
  return 0;  // end of input
}

int Output(ClientData data, const char* buf, int count, int* error) {
  *error = 0;
  if (count > 0) {
    const char* name = static_cast<const char*>(data);
    Trace(std::string("Tool ") + name + ": " + std::string(buf, static_cast<std::size_t>(count)));
  }
  return count;
}

void Watch(ClientData, int) {}

int GetHandle(ClientData, int, ClientData*) { return TCL_ERROR; }

Tcl_ChannelType kTraceChannel = {
    "tooltrace", TCL_CHANNEL_VERSION_5, Close,   Input,   Output,  nullptr, nullptr, nullptr, Watch,
    GetHandle,   nullptr,               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

void SetChannel(const char* name, int mask, int which) {
  Tcl_Channel channel = Tcl_CreateChannel(&kTraceChannel, name, const_cast<char*>(name), mask);
  Tcl_SetChannelOption(nullptr, channel, "-buffering", "none");
  Tcl_SetChannelOption(nullptr, channel, "-translation", "lf");
  Tcl_RegisterChannel(nullptr, channel);  // held for the life of the process
  Tcl_SetStdChannel(channel, which);
}

}  // namespace

bool EnsureTclLibrary() {
  if (!LoadTclLibrary()) return false;
  if (g_bTclInitialized == 0) {
    StartTclLibrary();
    g_bTclInitialized = 1;
  }
  // Installed again when the library was finalised and started anew.
  Tcl_Channel out = Tcl_GetStdChannel(TCL_STDOUT);
  if (out != nullptr && Tcl_GetChannelType(out) == &kTraceChannel) return true;
  SetChannel("stdin", TCL_READABLE, TCL_STDIN);
  SetChannel("stdout", TCL_WRITABLE, TCL_STDOUT);
  SetChannel("stderr", TCL_WRITABLE, TCL_STDERR);
  return true;
}

}  // namespace skelder::fwtool
