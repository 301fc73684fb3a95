#include "cli/main/shell_main.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/main/main_cmds_processor.h"
#include "cli/shell_flags.h"
#include "cli/signals.h"
#include "objects/base/compare_no_case.h"
#include "platform/sys.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

int Finish(std::uint32_t status) {
  Trace("main: Program Exit Code: (%u)\n", status);
  std::fflush(ConsoleStream());
  return 0;
}

}  // namespace

std::uint32_t ParseLeadingFlags(std::uint32_t argc, char** argv, std::uint32_t& firstWord) {
  std::uint32_t flags = 0;
  std::uint32_t i = 1;
  for (; i < argc; ++i) {
    const std::string word = argv[i] != nullptr ? argv[i] : "";
    if (objects::CompareNoCase(word, "-debug") == 0) {
      flags |= kShellDebug;
    } else if (objects::CompareNoCase(word, "-eng") == 0) {
      flags |= kShellEngineering;
    } else {
      break;
    }
  }
  firstWord = i;
  return flags;
}

int ShellMain(int argc, char** argv) {
  InitTraceLevel();
  std::srand(static_cast<unsigned>(platform::Time(nullptr)));
  const auto count = static_cast<std::uint32_t>(argc > 0 ? argc : 0);
  std::uint32_t firstWord = 1;
  SetShellFlags(ParseLeadingFlags(count, argv, firstWord));
  InstallSignalHandlers();
  if (ShellFlagSet(kShellClosing)) return Finish(kCmdSuccess);

  MainCmdsProcessor* root = MainCmdsProcessor::GetInstance();
  if (root == nullptr) return Finish(kCmdSuccess);

  std::vector<std::string> words;
  for (std::uint32_t i = firstWord; i < count; ++i) {
    std::string word;
    StringFromCStr(word, argv[i]);
    words.push_back(std::move(word));
  }
  if (!words.empty()) SetShellFlags(kShellOneShot);

  std::uint32_t status = kCmdInitFailed;
  if (root->Init(words) == kCmdSuccess) status = root->Run(words);
  const std::uint32_t uninit = root->UnInit(words);
  if (uninit != kCmdSuccess) Trace("main: Uninitialization failed: returncode = %u\n", uninit);
  MainCmdsProcessor::DestroyInstance();
  return Finish(status);
}

}  // namespace skelder::cli
