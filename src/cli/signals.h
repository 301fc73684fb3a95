#pragma once

namespace skelder::cli {

// The one handler of SIGINT, SIGABRT, SIGTERM and SIGQUIT. It does only what is safe in a
// handler: SIGQUIT sets the break flag and the program goes on; the other three restore their
// default action and raise the signal again, which ends the process at once (the debug records
// that wait in an open batch are written first).
void SignalHandler(int signal);

// Installs SignalHandler for SIGINT, SIGABRT, SIGTERM and SIGQUIT, in that order; while it runs
// the three ending signals wait.
void InstallSignalHandlers();

}  // namespace skelder::cli
