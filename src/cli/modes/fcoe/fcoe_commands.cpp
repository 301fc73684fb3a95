#include "cli/modes/fcoe/fcoe_commands.h"

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/kit/identifiers.h"
#include "runtime/trace.h"

namespace skelder::cli::fcoe {

const StatusTextTable& FcoeStatusTexts() {
  static const StatusTextTable texts = {
      {kCmdHostNotFound, "Failed, Host not found"},
      {kCmdAdapterNotFound, "Failed, Adapter not found"},
      {kCmdInvalidParam, "Failed, Invalid parameter"},
  };
  return texts;
}

std::uint32_t RunFcoeList(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                          const FcoeListSpec& spec) {
  TraceLevel(1, "%s::CmdListCommon: Entered", spec.owner);
  if (!args.empty() && IsHelpWord(args[0]) != 0) {
    TraceLevel(1, "%s::CmdListCommon: Invoking Help", spec.owner);
    return kCmdHelpRequested;
  }
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s::CmdListCommon: Host is NULL", spec.owner);
    return kCmdHostNotFound;
  }
  std::vector<kit::FieldList> rows;
  WalkFcoe(*host, spec.level, nullptr, [&](FcoePlace& place) {
    rows.push_back({kit::StringField(spec.fieldName, FcoeIdOf(spec.level, place))});
    return kit::WalkNext::kNext;
  });
  kit::WriteListAnswer(mode, outputMode, spec.typeName, rows, spec.owner);
  TraceLevel(1, "%s::CmdListCommon: Exiting", spec.owner);
  return kCmdSuccess;
}

std::uint32_t RunFcoeGet(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                         const FcoeGetSpec& spec) {
  const std::string owner = std::string(spec.answer.owner) + "::CmdGetCommon";
  TraceLevel(1, "%s: Entered", owner.c_str());
  if (!args.empty() && IsHelpWord(args[0]) != 0) {
    TraceLevel(1, "%s: Invoking Help", owner.c_str());
    return kCmdHelpRequested;
  }
  const std::string wanted = args.empty() ? "" : args[0];
  if (!HasFcoeKeywords(spec.level, wanted)) {
    TraceLevel(4, "%s: Invalid identifier", owner.c_str());
    kit::WriteGetFailure(mode, outputMode, spec.answer, kCmdInvalidParam);
    return kCmdInvalidParam;
  }
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s: Host is NULL", owner.c_str());
    kit::WriteGetFailure(mode, outputMode, spec.answer, kCmdHostNotFound);
    return kCmdHostNotFound;
  }
  const bool shown = WalkFcoe(*host, spec.level, owner.c_str(), [&](FcoePlace& place) {
    if (!kit::SameIdentifier(wanted, FcoeIdOf(spec.level, place))) return kit::WalkNext::kNext;
    TraceLevel(1, "%s: Got a match", owner.c_str());
    kit::WriteGetSuccess(mode, outputMode, spec.answer, {spec.fields(place)});
    return kit::WalkNext::kStop;
  });
  if (!shown) {
    TraceLevel(1, "%s: The identifier does not match any instance", owner.c_str());
    kit::WriteGetFailure(mode, outputMode, spec.answer, spec.notFound);
  }
  TraceLevel(1, "%s: Exiting", owner.c_str());
  return shown ? kCmdSuccess : spec.notFound;
}

}  // namespace skelder::cli::fcoe
