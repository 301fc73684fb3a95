#pragma once
// The shape every command mode shares, as data: a mode is its table (command rows, the id of its
// help row, the usage text of each text row, its sub-modes with their option word) and the
// handlers its rows name. CommandMode builds the table once, creates the sub-modes when the mode
// is made and deletes them with it, and answers help and usage from the table: the help row
// prints the mode's header and one line per row and sub-mode that access flags and pre-check
// allow; a row with a usage text prints it; every other id answers 2 without output.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/multiple_cmds_processor.h"

namespace skelder::cli::kit {

class CommandMode;

// The usage text of a row, printed as it stands ("Usage: get\r\n").
struct UsageLine {
  std::uint32_t commandId;
  const char* text;
};

// A sub-mode: created by its factory with the parent as context, its own option word (the
// table's when it names none), id 0 and access flags 0.
using SubModeFactory = std::unique_ptr<MultipleCmdsProcessor> (*)(void* parent, const std::string& name,
                                                                  const std::string& option,
                                                                  const std::string& description);
struct SubMode {
  const char* name;
  const char* description;
  SubModeFactory create;
  const char* option = nullptr;
};

template <class Mode>
std::unique_ptr<MultipleCmdsProcessor> MakeSubMode(void* parent, const std::string& name, const std::string& option,
                                                   const std::string& description) {
  return std::make_unique<Mode>(parent, name, option, description, 0, 0);
}

struct ModeTable {
  const char* className;  // the prefix of the mode's traces
  const char* title;      // the mode's name in its help header ("NIC", "Adapter info")
  std::span<const CmdRow> rows;
  std::uint32_t helpId;
  std::span<const UsageLine> usages = {};
  const char* subModeOption = "-s";
  std::span<const SubMode> subModes = {};
};

class CommandMode : public MultipleCmdsProcessor {
 public:
  CommandMode(void* context, const std::string& name, const std::string& option, const std::string& description,
              std::uint32_t commandId, std::uint32_t accessFlags, const ModeTable& table);
  ~CommandMode() override;

  const ModeTable& Table() const { return mTable; }
  // The sub-mode of that name; null when the table has none.
  MultipleCmdsProcessor* SubModeNamed(const std::string& name) const;

  // The help listing: the header naming the mode, then each allowed row and sub-mode as its
  // name padded to 12 and its description. 0.
  std::uint32_t PrintHelp(std::vector<std::string>& args);
  // The help row's id runs the listing, a row with a usage text prints it (0); any other id 2.
  std::uint32_t PrintUsage(std::uint32_t commandId);

  // The row handlers every mode's table names for its help row and usage.
  static std::uint32_t CmdHelp(void* context, std::vector<std::string>& args);
  static std::uint32_t RowUsage(void* context, std::vector<std::string>& args, std::uint32_t commandId);

 protected:
  void FillCommands() override;

 private:
  const ModeTable& mTable;
  std::vector<std::unique_ptr<MultipleCmdsProcessor>> mSubModes;
};

// A mode that is its table alone: `using InfoMode = kit::TableMode<kInfoTable>;`.
template <const ModeTable& kModeTable>
class TableMode : public CommandMode {
 public:
  TableMode(void* context, const std::string& name, const std::string& option, const std::string& description,
            std::uint32_t commandId, std::uint32_t accessFlags)
      : CommandMode(context, name, option, description, commandId, accessFlags, kModeTable) {}
};

// A row's run handler that hands the mode and the output form to a command body, so the XML
// and text rows of a command share one body: {"get", ..., &RunBody<&CmdGetCommon, kOutputXml>}.
using CommandBody = std::uint32_t (*)(CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
template <CommandBody Body, std::uint32_t OutputMode>
std::uint32_t RunBody(void* context, std::vector<std::string>& args) {
  return Body(*static_cast<CommandMode*>(context), args, OutputMode);
}

// The rows of a mode that shows one object: get (XML, without usage), help and getcli (text,
// "Usage: get").
inline constexpr std::uint32_t kGetRowsHelpId = 1;
inline constexpr UsageLine kGetRowsUsages[] = {{2, "Usage: get\r\n"}};
template <CommandBody Body>
constexpr std::array<CmdRow, 3> GetRows(const char* description) {
  return {{{"get", description, 0, &RunBody<Body, kOutputXml>, false},
           {"help", "list of available commands", kGetRowsHelpId, &CommandMode::CmdHelp},
           {"getcli", description, 2, &RunBody<Body, kOutputText>}}};
}

// The rows of a mode that shows and changes one object: get and set (XML, without usage), help,
// getcli and setcli (text, "Usage: get" and "Usage: set").
inline constexpr std::uint32_t kGetSetRowsHelpId = 2;
inline constexpr UsageLine kGetSetRowsUsages[] = {{3, "Usage: get\r\n"}, {4, "Usage: set\r\n"}};
template <CommandBody Get, CommandBody Set>
constexpr std::array<CmdRow, 5> GetSetRows(const char* getDescription, const char* setDescription) {
  return {{{"get", getDescription, 0, &RunBody<Get, kOutputXml>, false},
           {"set", setDescription, 1, &RunBody<Set, kOutputXml>, false},
           {"help", "list of available commands", kGetSetRowsHelpId, &CommandMode::CmdHelp},
           {"getcli", getDescription, 3, &RunBody<Get, kOutputText>},
           {"setcli", setDescription, 4, &RunBody<Set, kOutputText>}}};
}

}  // namespace skelder::cli::kit
