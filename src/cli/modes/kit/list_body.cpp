#include "cli/modes/kit/list_body.h"

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "runtime/trace.h"

namespace skelder::cli::kit {

std::uint32_t RunList(CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                      const ListAnswer& answer, const ListCollector& collect) {
  TraceLevel(1, "%s::CmdListCommon: Entered", answer.owner);
  if (!args.empty() && IsHelpWord(args[0]) != 0) {
    TraceLevel(1, "%s::CmdListCommon: Invoking Help", answer.owner);
    return kCmdHelpRequested;
  }
  const auto host = OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s::CmdListCommon: Host is NULL", answer.owner);
    return kCmdHostNotFound;
  }
  std::vector<FieldList> rows;
  collect(*host, rows);
  WriteListAnswer(mode, outputMode, answer.typeName, rows, answer.fieldOwner);
  TraceLevel(1, "%s::CmdListCommon: Exiting", answer.owner);
  return kCmdSuccess;
}

}  // namespace skelder::cli::kit
