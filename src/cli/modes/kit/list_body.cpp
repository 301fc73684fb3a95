#include "cli/modes/kit/list_body.h"

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/shell_flags.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli::kit {

std::uint32_t RunListWith(const std::vector<std::string>& args, const ListAnswer& answer,
                         const std::function<void(HostView& host)>& gather,
                         const std::function<void()>& write) {
  TraceLevel(1, "%s::CmdListCommon: Entered", answer.owner);
  if (!args.empty() && IsHelpWord(args[0]) != 0) {
    TraceLevel(1, "%s::CmdListCommon: Invoking Help", answer.owner);
    return kCmdHelpRequested;
  }
  {
    // A list only reads: a one-shot list answers from the devices' blocks the host's start read
    // (one scan over the whole command), and its walk reads each host file once.
    VykmapiHostScan scan(ShellFlagSet(kShellOneShot) ? VykmapiDeviceBlocks::kTakeUpTheLastScans
                                                      : VykmapiDeviceBlocks::kReadAgain);
    const auto host = OpenHost();
    if (host == nullptr) {
      TraceLevel(4, "%s::CmdListCommon: Host is NULL", answer.owner);
      return kCmdHostNotFound;
    }
    gather(*host);
  }
  write();
  TraceLevel(1, "%s::CmdListCommon: Exiting", answer.owner);
  return kCmdSuccess;
}

std::uint32_t RunList(CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                      const ListAnswer& answer, const ListCollector& collect) {
  std::vector<FieldList> rows;
  return RunListWith(
      args, answer, [&](HostView& host) { collect(host, rows); },
      [&] { WriteListAnswer(mode, outputMode, answer.typeName, rows, answer.fieldOwner); });
}

}  // namespace skelder::cli::kit
