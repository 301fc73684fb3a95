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

// The same body with the rows kept as the command gathers them (`gather` reads the host) and
// written by `write` after the host is let go.
std::uint32_t RunListWith(const std::vector<std::string>& args, const ListAnswer& answer,
                         const std::function<void(HostView& host)>& gather,
                         const std::function<void()>& write);

// A list whose rows are kept as `Row`s, smaller than their fields, until each is written with the
// fields `fields` makes of it in the one field list the rows share (a list of a row per function).
template <typename Row>
std::uint32_t RunCompactList(CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                             const ListAnswer& answer,
                             const std::function<void(HostView& host, std::vector<Row>& rows)>& collect,
                             void (*fields)(const Row& row, FieldList& out)) {
  std::vector<Row> rows;
  return RunListWith(
      args, answer, [&](HostView& host) { collect(host, rows); },
      [&] {
        WriteListAnswer(
            mode, outputMode, answer.typeName, rows.size(),
            [&](std::size_t i, FieldList& out) { fields(rows[i], out); }, answer.fieldOwner);
      });
}

}  // namespace skelder::cli::kit
