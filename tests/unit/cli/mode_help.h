#pragma once
// The help listing of a command mode, read back in tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "console_capture.h"

namespace skelder::cli::testing {

struct ModeHelp {
  kit::CommandMode* mode = nullptr;  // the mode reached; null when a step names no sub-mode
  std::uint32_t status = 0;          // what its help answered
  std::string text;                  // what it wrote
  std::string names;                 // the command names it lists, blank-separated, in order
};

// The help of the mode reached from `root` through the sub-mode names of `path` (a null entry
// ends the path).
template <std::size_t N>
ModeHelp HelpOf(kit::CommandMode& root, const char* const (&path)[N]) {
  ModeHelp help;
  help.mode = &root;
  for (const char* step : path) {
    if (step == nullptr) break;
    help.mode = static_cast<kit::CommandMode*>(help.mode->SubModeNamed(step));
    if (help.mode == nullptr) return help;
  }
  ConsoleCapture console;
  std::vector<std::string> none;
  help.status = help.mode->PrintHelp(none);
  help.text = console.Take();
  for (std::size_t at = help.text.find("\r\n\r\n") + 4; at < help.text.size(); at = help.text.find('\n', at) + 1) {
    if (!help.names.empty()) help.names += ' ';
    help.names.append(help.text, at, help.text.find(' ', at) - at);
  }
  return help;
}

}  // namespace skelder::cli::testing
