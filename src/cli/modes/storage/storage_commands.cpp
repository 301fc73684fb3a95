#include "cli/modes/storage/storage_commands.h"

#include <cstdarg>
#include <cstdio>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/kit/list_body.h"
#include "runtime/trace.h"

namespace skelder::cli::storage {

void TracePassed(const char* owner, const char* format, ...) {
  if (owner == nullptr) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  TraceLevel(1, "%s: %s", owner, text);
}

const StatusTextTable& StatusTexts() {
  static const StatusTextTable texts = {
      {kCmdHostNotFound, "Failed, Host not found"},
      {kCmdAdapterNotFound, "Failed, Adapter not found"},
      {kCmdInvalidParam, "Failed, Invalid parameter"},
  };
  return texts;
}

std::uint32_t RunList(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                      const ListQuery& query) {
  return kit::RunList(mode, args, outputMode, {query.owner, query.typeName, query.owner},
                      [&](kit::HostView& host, std::vector<kit::FieldList>& rows) {
                        std::vector<std::string> ids;
                        query.collect(host, ids);
                        for (std::string& id : ids) rows.push_back({kit::StringField(query.fieldName, std::move(id))});
                      });
}

std::uint32_t RunGet(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                     const GetQuery& query) {
  const std::string owner = std::string(query.answer.owner) + "::CmdGetCommon";
  TraceLevel(1, "%s: Entered", owner.c_str());
  if (!args.empty() && IsHelpWord(args[0]) != 0) {
    TraceLevel(1, "%s: Invoking Help", owner.c_str());
    return kCmdHelpRequested;
  }
  const std::string wanted = args.empty() ? "" : args[0];
  if (!query.valid(wanted)) {
    TraceLevel(4, "%s: Invalid identifier %s", owner.c_str(), wanted.c_str());
    kit::WriteGetFailure(mode, outputMode, query.answer, kCmdInvalidParam);
    return kCmdInvalidParam;
  }
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s: Host is NULL", owner.c_str());
    kit::WriteGetFailure(mode, outputMode, query.answer, kCmdHostNotFound);
    return kCmdHostNotFound;
  }
  kit::FieldList fields;
  const std::uint32_t status = query.find(*host, wanted, owner.c_str(), fields);
  if (status == kCmdSuccess) {
    kit::WriteGetSuccess(mode, outputMode, query.answer, {fields});
  } else {
    TraceLevel(1, "%s: Not found, status %u", owner.c_str(), status);
    kit::WriteGetFailure(mode, outputMode, query.answer, status);
  }
  TraceLevel(1, "%s: Exiting", owner.c_str());
  return status;
}

}  // namespace skelder::cli::storage
