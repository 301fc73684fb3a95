#pragma once
// An inner node of the command tree: a command mode with a table of children, its command rows
// first and then its sub-processors. A mode is written as a table of rows and a few handlers:
// it overrides FillCommands, adds its rows with AddRows and its sub-processors with
// AddProcessor, and the lookup, execution and help listing come from here.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/cmd_processor.h"

namespace skelder::cli {

// One command of a mode's table. The row has no option word and access flags 0.
struct CmdRow {
  const char* name;
  const char* description;
  std::uint32_t commandId;
  CmdRunHandler run;
  bool withUsage = true;  // the mode's usage handler serves this row
  bool hidden = false;
};

class MultipleCmdsProcessor : public CmdProcessor {
 public:
  MultipleCmdsProcessor(void* context, const std::string& name, const std::string& option,
                        const std::string& description, bool hidden, std::uint32_t commandId,
                        std::uint32_t accessFlags);
  // The form of a command mode: not hidden. Modes take it over with a using-declaration.
  MultipleCmdsProcessor(void* context, const std::string& name, const std::string& option,
                        const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);
  ~MultipleCmdsProcessor() override;

  int IsLeaf() override;
  std::uint32_t Usage(std::vector<std::string>& args, std::uint32_t commandId) override;
  std::uint32_t Run(std::vector<std::string>& args) override;
  // The help listing: each visible, allowed child as its name padded to 12 and its description.
  std::uint32_t ListCommands(std::vector<std::string>& args) override;

  // The table, filled on the first call and unchanged afterwards.
  virtual std::vector<CmdProcessor*>* GetCommands();
  // Runs one found node: pre-check, init, access test, usage on "?" or run, uninit.
  virtual std::uint32_t Execute(void* context, CmdProcessor* node, std::vector<std::string>& args);
  // Finds the node the words name and removes the words that named it; null when none.
  virtual CmdProcessor* Find(void* context, std::vector<std::string>& args);
  // Finds and executes one command; words that name none print the unknown-command line (7).
  // The root dispatches a one-shot call and each line of the interactive loop through it.
  std::uint32_t Dispatch(std::vector<std::string>& args);

  // 1 and the index of the first word equal to the name that the option word follows (with an
  // empty name, the first word equal to the option), both ignoring case; else 0 and index -1.
  static int FindCmdWordPair(const std::vector<std::string>& args, const std::string& name,
                             const std::string& option, int& index);

 protected:
  // Fills the table on the first GetCommands: AddRows, then AddProcessor, in help order.
  virtual void FillCommands();
  // Appends rows owned by this processor; each handler gets `context` (the concrete mode).
  void AddRows(void* context, std::span<const CmdRow> rows, CmdUsageHandler usage);
  // Appends a sub-processor; the concrete mode owns it.
  void AddProcessor(CmdProcessor* child);

 private:
  std::unique_ptr<std::vector<CmdProcessor*>> mChildren;
  std::vector<std::unique_ptr<CmdProcessor>> mRows;
};

}  // namespace skelder::cli
