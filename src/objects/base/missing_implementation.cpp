#include "objects/base/missing_implementation.h"

#include "objects/base/dv_types.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

std::string TraceText(std::string_view implementation, std::string_view method) {
  std::string text = "impObj(";
  text.append(implementation).append(") object is NULLin ").append(method).append("()\r\n");
  return text;
}

}  // namespace

const MissingImplementationRow* FindMissingImplementationRow(std::string_view method) {
  for (const MissingImplementationRow& row : MissingImplementationTable()) {
    if (method == row.method) return &row;
  }
  return nullptr;
}

std::string MissingImplementationText(const MissingImplementationRow& row) {
  return TraceText(row.implementation, row.traced != nullptr ? row.traced : row.method);
}

std::uint32_t MissingImplementationValue(std::string_view method) {
  const MissingImplementationRow* row = FindMissingImplementationRow(method);
  if (row == nullptr) {
    TraceLevel(kTraceDebug, TraceText("unknown", method));
    return kDvObjectNotThere;
  }
  TraceLevel(kTraceDebug, MissingImplementationText(*row));
  return row->value;
}

}  // namespace skelder::objects
