#include "cli/signals.h"

#include <csignal>

#include "cli/shell_flags.h"
#include "runtime/helpers.h"

namespace skelder::cli {

void SignalHandler(int signal) {
  switch (signal) {
    case SIGQUIT:
      ShellFlags.fetch_or(kShellBreak);
      break;
    case SIGINT:
    case SIGABRT:
    case SIGTERM:
      WriteDebugRecordsBeforeTheEnd();
      std::signal(signal, SIG_DFL);
      std::raise(signal);
      break;
    default:
      break;
  }
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = &SignalHandler;
  // An ending signal that comes while the handler of another one runs waits for it: the debug
  // records are written once, and the first signal then ends the process.
  sigemptyset(&action.sa_mask);
  for (int ending : {SIGINT, SIGABRT, SIGTERM}) sigaddset(&action.sa_mask, ending);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGABRT, SIGTERM, SIGQUIT}) sigaction(signal, &action, nullptr);
}

}  // namespace skelder::cli
