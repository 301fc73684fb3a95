#include "cli/modes/kit/command_mode.h"

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/shell_flags.h"
#include "objects/base/compare_no_case.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::cli::kit {
namespace {

bool AccessAllowed(std::uint32_t flags) {
  return flags == 0 || ((flags & kAccessEngineering) != 0 && ShellFlagSet(kShellEngineering));
}

}  // namespace

CommandMode::CommandMode(void* context, const std::string& name, const std::string& option,
                         const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags,
                         const ModeTable& table)
    : MultipleCmdsProcessor(context, name, option, description, false, commandId, accessFlags), mTable(table) {
  const std::string scope = std::string(table.className) + "::" + table.className + "()";
  MethodTrace trace(scope.c_str());
  for (const SubMode& sub : table.subModes) {
    mSubModes.push_back(
        sub.create(this, sub.name, sub.option != nullptr ? sub.option : table.subModeOption, sub.description));
  }
}

CommandMode::~CommandMode() {
  const std::string scope = std::string(mTable.className) + "::~" + mTable.className + "()";
  MethodTrace trace(scope.c_str());
  for (auto& sub : mSubModes) sub.reset();
}

MultipleCmdsProcessor* CommandMode::SubModeNamed(const std::string& name) const {
  for (const auto& sub : mSubModes) {
    if (sub != nullptr && sub->GetName() == name) return sub.get();
  }
  return nullptr;
}

void CommandMode::FillCommands() {
  AddRows(this, mTable.rows, &CommandMode::RowUsage);
  for (const auto& sub : mSubModes) AddProcessor(sub.get());
}

std::uint32_t CommandMode::PrintHelp(std::vector<std::string>& args) {
  ConsolePrint(11,
               "\r\nFollowing is the list of available commands in the %s command mode.\r\n"
               "For detailed information of each command, please type 'command ?'\r\n",
               mTable.title);
  ConsolePrint(10, "All commands are case insensitive.\r\n\r\n");
  for (CmdProcessor* node : *GetCommands()) {
    if (node == nullptr || !AccessAllowed(node->GetAccessFlags()) || node->PreCheck(args) != 0) continue;
    ConsolePrint(15, "%-12s: ", node->GetName().c_str());
    ConsolePrint(15, "%s\r\n", node->GetDescription().c_str());
  }
  return kCmdSuccess;
}

std::uint32_t CommandMode::PrintUsage(std::uint32_t commandId) {
  TraceLevel(1, "%s::Usage: Entered", mTable.className);
  if (commandId == mTable.helpId) {
    std::vector<std::string> none;
    return PrintHelp(none);
  }
  for (const UsageLine& line : mTable.usages) {
    if (line.commandId == commandId) {
      ConsolePrint(15, "%s", line.text);
      return kCmdSuccess;
    }
  }
  return kCmdProcessorNamed;
}

std::uint32_t CommandMode::CmdHelp(void* context, std::vector<std::string>& args) {
  return static_cast<CommandMode*>(context)->PrintHelp(args);
}

std::uint32_t CommandMode::RowUsage(void* context, std::vector<std::string>&, std::uint32_t commandId) {
  return static_cast<CommandMode*>(context)->PrintUsage(commandId);
}

}  // namespace skelder::cli::kit
