#pragma once
// How a command mode turns a status into the "Message" text of its answer: each mode keeps one
// table of {status, text} rows; a status the table does not name reads "Failed, Unknown".

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cli/serializer.h"

namespace skelder::cli {

inline constexpr const char* kUnknownStatusText = "Failed, Unknown";

class StatusTextTable {
 public:
  StatusTextTable(std::initializer_list<std::pair<std::uint32_t, const char*>> rows) : mRows(rows) {}

  // The text of the first row for the status, or "Failed, Unknown".
  const char* Text(std::uint32_t status) const;

 private:
  std::vector<std::pair<std::uint32_t, const char*>> mRows;
};

// The answer of a failed command: the answer's structure holding the "Message" field, the
// fields the mode adds (some modes put theirs before the message), and its list field with an
// empty list of structures.
void WriteFailureAnswer(Serializer& out, std::uint32_t mode, const std::string& typeName,
                        const std::string& message, const std::string& listField,
                        const std::function<void(Serializer&)>& extraFields = {},
                        const std::function<void(Serializer&)>& leadingFields = {});

}  // namespace skelder::cli
