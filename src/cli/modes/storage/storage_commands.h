#pragma once
// The command bodies every storage mode (fcoe, iscsi and the modes below them) shares, driven by
// the mode's data:
// - a list writes one structure per identifier its collector gathers (0; 5 a help word and 14
//   no host, both writing nothing);
// - a get checks the typed identifier (6), takes the host (14) and asks its finder for the
//   fields of the object named: 0 shows them, any other status is written as the failure
//   answer. A help word gives 5 and writes nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"

namespace skelder::cli::storage {

struct ListQuery {
  const char* owner;     // trace prefix, "FCoEVNPortCmdsProcessor"
  const char* typeName;  // "VNPortList"
  const char* fieldName; // "VNPorts"
  void (*collect)(kit::HostView& host, std::vector<std::string>& ids);
};

struct GetQuery {
  kit::GetAnswer answer;  // its owner is the trace prefix
  // Whether the typed identifier has the form (its keywords, its numbers).
  bool (*valid)(const std::string& word);
  // 0 and the fields of the object the identifier names, or the status to answer.
  std::uint32_t (*find)(kit::HostView& host, const std::string& word, const char* owner, kit::FieldList& fields);
};

std::uint32_t RunList(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                      const ListQuery& query);
std::uint32_t RunGet(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                     const GetQuery& query);

// The command bodies of the mode tables' rows.
template <const ListQuery& Query>
std::uint32_t ListBody(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode) {
  return RunList(mode, args, outputMode, Query);
}
template <const GetQuery& Query>
std::uint32_t GetBody(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode) {
  return RunGet(mode, args, outputMode, Query);
}

// An object a walk passes over, traced as "<owner>: <text>" when the walk has an owner (the
// lists trace none).
void TracePassed(const char* owner, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The status texts of the storage gets (6, 14, 21).
const StatusTextTable& StatusTexts();

// The usage line of the storage gets' text rows.
inline constexpr kit::UsageLine kGetUsages[] = {{2, "Usage: get [port identifier]\r\n"}};
// The rows of every storage list mode and the usage line of its text row.
inline constexpr std::uint32_t kListHelpId = 1;
inline constexpr kit::UsageLine kListUsages[] = {{2, "Usage: list\r\n"}};
template <kit::CommandBody Body>
constexpr std::array<CmdRow, 3> ListRows(const char* description) {
  return {{{"list", description, 0, &kit::RunBody<Body, kOutputXml>, false},
           {"help", "list of available commands", kListHelpId, &kit::CommandMode::CmdHelp},
           {"listcli", description, 2, &kit::RunBody<Body, kOutputText>}}};
}

}  // namespace skelder::cli::storage
