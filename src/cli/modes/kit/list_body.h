#pragma once
// The body every list command shares: it traces "<owner>::CmdListCommon: Entered"; a help word
// answers 5 and an absent host 14, both writing nothing (traced "Invoking Help" and "Host is
// NULL"); otherwise the mode's collector gathers the rows from the host, each is written as one
// structure of the list's type, and the body traces "Exiting" and answers 0.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"

namespace skelder::cli::kit {

struct ListAnswer {
  const char* owner;       // prefix of the body's traces, "AdapterCmdsProcessor"
  const char* typeName;    // "AdapterList"
  const char* fieldOwner;  // prefix the written fields are traced with
};

// Appends the rows of the objects the list shows, in the order they are shown.
using ListCollector = std::function<void(HostView& host, std::vector<FieldList>& rows)>;

std::uint32_t RunList(CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                      const ListAnswer& answer, const ListCollector& collect);

}  // namespace skelder::cli::kit
