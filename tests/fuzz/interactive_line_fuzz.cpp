// The interactive prompt's line reader on any input: lines of any length, NULs, unclosed quotes
// and no final line end run through the command root until "q" or the end of the input, and
// the loop always ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/interactive_loop.h"
#include "cli/main/main_cmds_processor.h"
#include "cli/shell_flags.h"
#include "fuzz_input.h"
#include "platform/clock.h"

using skelder::fuzz::Check;
namespace cli = skelder::cli;

namespace {

cli::MainCmdsProcessor* gRoot = nullptr;
skelder::platform::FakeClock gClock;  // the waits at the end of input take no time

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "log NAME" names a file of the working folder: keep those in the private root.
  Check(::chdir(skelder::fuzz::PrivateHostRoot().c_str()) == 0, "chdir");
  skelder::platform::SetClock(&gClock);
  cli::SetConsoleStream(std::fopen("/dev/null", "w"));
  gRoot = cli::MainCmdsProcessor::GetInstance();
  std::vector<std::string> none;
  Check(gRoot->Init(none) == cli::kCmdSuccess, "the command root starts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input = skelder::fuzz::Text(data, size);
  input.push_back('\0');  // fmemopen wants room; the reader sees `size` bytes
  std::FILE* in = ::fmemopen(input.data(), size == 0 ? 1 : size, "r");
  Check(in != nullptr, "fmemopen");
  if (size == 0) std::fgetc(in);
  const std::uint32_t status = cli::InteractiveLoop(*gRoot, in);
  std::fclose(in);
  Check(status == cli::kCmdSuccess || status == cli::kCmdParamError, "the loop ends by q or at the end of input");
  cli::CloseCommandLog();
  cli::ClearShellFlags(~0u);
  return 0;
}
