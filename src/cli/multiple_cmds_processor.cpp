#include "cli/multiple_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/shell_flags.h"
#include "objects/base/compare_no_case.h"

namespace skelder::cli {
namespace {

bool SameWord(const std::string& word, const std::string& name) {
  return objects::CompareNoCase(word, name.c_str()) == 0;
}

bool AccessAllowed(std::uint32_t flags) {
  return flags == 0 || ((flags & kAccessEngineering) != 0 && ShellFlagSet(kShellEngineering));
}

void EraseAt(std::vector<std::string>& args, std::size_t index, std::size_t count) {
  const auto first = args.begin() + static_cast<std::ptrdiff_t>(index);
  args.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

MultipleCmdsProcessor::MultipleCmdsProcessor(void* context, const std::string& name,
                                             const std::string& option, const std::string& description,
                                             bool hidden, std::uint32_t commandId, std::uint32_t accessFlags)
    : CmdProcessor(context, name, option, description, hidden, commandId, accessFlags) {}

MultipleCmdsProcessor::MultipleCmdsProcessor(void* context, const std::string& name,
                                             const std::string& option, const std::string& description,
                                             std::uint32_t commandId, std::uint32_t accessFlags)
    : MultipleCmdsProcessor(context, name, option, description, false, commandId, accessFlags) {}

MultipleCmdsProcessor::~MultipleCmdsProcessor() = default;

int MultipleCmdsProcessor::IsLeaf() { return 0; }

std::uint32_t MultipleCmdsProcessor::Usage(std::vector<std::string>&, std::uint32_t) {
  return kCmdProcessorNamed;
}

std::uint32_t MultipleCmdsProcessor::Run(std::vector<std::string>&) { return kCmdProcessorNamed; }

std::vector<CmdProcessor*>* MultipleCmdsProcessor::GetCommands() {
  if (!mChildren) {
    mChildren = std::make_unique<std::vector<CmdProcessor*>>();
    FillCommands();
  }
  return mChildren.get();
}

void MultipleCmdsProcessor::FillCommands() {}

void MultipleCmdsProcessor::AddRows(void* context, std::span<const CmdRow> rows, CmdUsageHandler usage) {
  for (const CmdRow& row : rows) {
    mRows.push_back(std::make_unique<CmdProcessor>(context, row.name, "", row.description, row.hidden,
                                                   row.commandId, 0, row.run,
                                                   row.withUsage ? usage : nullptr));
    mChildren->push_back(mRows.back().get());
  }
}

void MultipleCmdsProcessor::AddProcessor(CmdProcessor* child) { mChildren->push_back(child); }

int MultipleCmdsProcessor::FindCmdWordPair(const std::vector<std::string>& args, const std::string& name,
                                           const std::string& option, int& index) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool found = name.empty() ? SameWord(args[i], option)
                                    : i + 1 < args.size() && SameWord(args[i], name) && SameWord(args[i + 1], option);
    if (found) {
      index = static_cast<int>(i);
      return 1;
    }
  }
  index = -1;
  return 0;
}

CmdProcessor* MultipleCmdsProcessor::Find(void*, std::vector<std::string>& args) {
  // In interactive use a single word names a row or a mode directly; otherwise a mode is named
  // by its word and option word anywhere in the words, and a command by the first word left.
  const bool full = ShellFlagSet(kShellOneShot) || args.size() >= 2;
  std::vector<CmdProcessor*>* table = GetCommands();
  if (table == nullptr) return nullptr;
  for (CmdProcessor* child : *table) {
    if (child == nullptr || child->PreCheck(args) != 0) continue;
    const std::string name = child->GetName();
    if (!full) {
      if (args.empty() || !SameWord(args[0], name)) continue;
      EraseAt(args, 0, 1);
      return child;
    }
    const std::string option = child->GetOption();
    if (!option.empty()) {
      int index = -1;
      if (FindCmdWordPair(args, name, option, index) == 0) continue;
      EraseAt(args, static_cast<std::size_t>(index), name.empty() ? 1 : 2);
    } else {
      if (args.empty() || !SameWord(args[0], name)) continue;
      EraseAt(args, 0, 1);
    }
    if (child->IsLeaf() != 0) return child;
    // A mode whose subtree names nothing: its words stay removed and the walk goes on.
    if (auto* mode = dynamic_cast<MultipleCmdsProcessor*>(child)) {
      if (CmdProcessor* found = mode->Find(this, args)) return found;
    }
  }
  return nullptr;
}

std::uint32_t MultipleCmdsProcessor::Execute(void*, CmdProcessor* node, std::vector<std::string>& args) {
  if (node == nullptr || node->PreCheck(args) != 0) return kCmdNotFound;
  const std::uint32_t init = node->Init(args);
  if (init != kCmdSuccess) {
    node->UnInit(args);
    return init;
  }
  if (!AccessAllowed(node->GetAccessFlags())) return node->UnInit(args);
  if (!args.empty() && SameWord(args[0], "?")) {
    node->Usage(args, node->GetCmdId());
    return node->UnInit(args);
  }
  const std::uint32_t status = node->Run(args);
  if (PrintsUsage(status)) {
    node->Usage(args, node->GetCmdId());
    node->UnInit(args);
    return status;
  }
  const std::uint32_t uninit = node->UnInit(args);
  return status != kCmdSuccess ? status : uninit;
}

std::uint32_t MultipleCmdsProcessor::Dispatch(std::vector<std::string>& args) {
  CmdProcessor* node = Find(this, args);
  if (node == nullptr) {
    ConsolePrint(12, "Unknown command or invalid target identifier!\r\n");
    return kCmdNotFound;
  }
  return Execute(this, node, args);
}

std::uint32_t MultipleCmdsProcessor::ListCommands(std::vector<std::string>& args) {
  for (CmdProcessor* child : *GetCommands()) {
    if (child == nullptr || child->PreCheck(args) != 0 || child->IsHidden() != 0) continue;
    if (!AccessAllowed(child->GetAccessFlags())) continue;
    ConsolePrint(15, "%-12s: ", child->GetName().c_str());
    ConsolePrint(15, "%s\r\n", child->GetDescription().c_str());
  }
  return kCmdSuccess;
}

}  // namespace skelder::cli
