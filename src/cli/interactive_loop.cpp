#include "cli/interactive_loop.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/command_line_split.h"
#include "cli/console.h"
#include "cli/multiple_cmds_processor.h"
#include "cli/shell_flags.h"
#include "platform/clock.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {
namespace {

constexpr std::uint64_t kSecond = 1000000;
constexpr int kEndOfInputWaits = 5;

enum class LineRead { kLine, kRefused, kEnd };

// One line with its line end. A line of more than kMaxInputLine characters, or one holding a NUL
// byte, is read to its end and refused whole, so no part of it runs as a command and the next
// line stays a line of its own.
LineRead ReadInputLine(std::FILE* input, std::string& line) {
  line.clear();
  bool refused = false;
  bool any = false;
  for (int c = std::getc(input); c != EOF; c = std::getc(input)) {
    any = true;
    if (c == '\0') {
      refused = true;
      line.clear();
    }
    if (!refused) line += static_cast<char>(c);
    if (c == '\n') break;
    if (line.size() > kMaxInputLine) {
      refused = true;
      line.clear();
    }
  }
  if (!any) return LineRead::kEnd;
  return refused ? LineRead::kRefused : LineRead::kLine;
}

void Prompt() {
  ConsolePrint(0, "%s>", "$");
  std::fflush(ConsoleStream());
}

}  // namespace

std::uint64_t PromptWaitMicroseconds() {
  const char* text = std::getenv("SKELDER_PROMPT_WAIT_MS");
  if (text == nullptr || *text == '\0') return kSecond;
  char* end = nullptr;
  const unsigned long ms = std::strtoul(text, &end, 10);
  if (*end != '\0' || ms >= 1000) return kSecond;
  return static_cast<std::uint64_t>(ms) * 1000;
}

std::uint32_t InteractiveLoop(MultipleCmdsProcessor& root, std::FILE* input) {
  std::string line;
  for (;;) {
    ClearShellFlags(kShellBreak);
    Prompt();
    const LineRead read = ReadInputLine(input, line);
    if (read == LineRead::kEnd) {
      const std::uint64_t wait = PromptWaitMicroseconds();
      for (int i = 0; i < kEndOfInputWaits && !ShellFlagSet(kShellClosing | kShellBreak); ++i) {
        platform::SleepMicroseconds(wait);
      }
      if (ShellFlagSet(kShellClosing)) return kCmdSuccess;
      if (ShellFlagSet(kShellBreak)) {
        Trace("\r\nBreaking...\r\n");
        std::clearerr(input);
        continue;
      }
      ConsolePrint(12, "Unknown input problem!\r\nQuit...\r\n");
      return kCmdParamError;
    }
    if (read == LineRead::kRefused) {
      ConsolePrint(12, "Error parsing command input string!\n");
      continue;
    }
    WriteToCommandLog(line.c_str());
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> words;
    if (!SplitCommandLine(line, words)) {
      ConsolePrint(12, "Error parsing command input string!\n");
      continue;
    }
    if (words.empty()) continue;
    // Each line is a command of its own: it meets the host's shared objects as they are now.
    VykmapiBeginCommand();
    const std::uint32_t status = root.Dispatch(words);
    VykmapiEndCommand();
    if (status == kCmdEndLoop || status == kCmdQuit || ShellFlagSet(kShellClosing)) return kCmdSuccess;
  }
}

}  // namespace skelder::cli
