#pragma once
// The command bodies every FCoE mode shares, driven by the mode's data:
// - a list writes one structure per object of the mode's level, each holding its identifier
//   (0; 5 a help word and 14 no host, both writing nothing);
// - a get checks the keywords of the typed identifier (6), takes the host (14), walks to the
//   first object whose identifier equals it ignoring case and shows that object's fields (0),
//   else writes the mode's not-found status (21 for a function, 6 below it). A help word gives
//   5 and writes nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/fcoe/fcoe_walk.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"

namespace skelder::cli::fcoe {

struct FcoeListSpec {
  const char* owner;     // "FCoEVNPortCmdsProcessor"
  FcoeLevel level;
  const char* typeName;  // "VNPortList"
  const char* fieldName; // "VNPorts"
};

struct FcoeGetSpec {
  FcoeLevel level;
  kit::GetAnswer answer;  // its owner is the trace prefix
  std::uint32_t notFound;
  // The fields of the object found (the data structure of the answer).
  kit::FieldList (*fields)(FcoePlace& found);
};

std::uint32_t RunFcoeList(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                          const FcoeListSpec& spec);
std::uint32_t RunFcoeGet(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                         const FcoeGetSpec& spec);

// The command bodies of the mode tables' rows.
template <const FcoeListSpec& Spec>
std::uint32_t FcoeListBody(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode) {
  return RunFcoeList(mode, args, outputMode, Spec);
}
template <const FcoeGetSpec& Spec>
std::uint32_t FcoeGetBody(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode) {
  return RunFcoeGet(mode, args, outputMode, Spec);
}

// The status texts of the FCoE get answers.
const StatusTextTable& FcoeStatusTexts();

// The usage line of every FCoE get's text row.
inline constexpr kit::UsageLine kFcoeGetUsages[] = {{2, "Usage: get [port identifier]\r\n"}};
// The rows of every FCoE list mode and the usage line of its text row.
inline constexpr std::uint32_t kFcoeListHelpId = 1;
inline constexpr kit::UsageLine kFcoeListUsages[] = {{2, "Usage: list\r\n"}};
template <kit::CommandBody Body>
constexpr std::array<CmdRow, 3> FcoeListRows(const char* description) {
  return {{{"list", description, 0, &kit::RunBody<Body, kOutputXml>, false},
           {"help", "list of available commands", kFcoeListHelpId, &kit::CommandMode::CmdHelp},
           {"listcli", description, 2, &kit::RunBody<Body, kOutputText>}}};
}

}  // namespace skelder::cli::fcoe
