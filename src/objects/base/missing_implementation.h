#pragma once
// What a facade method does without implementation object: one table row per method, keyed
// "Facade::Method", gives the implementation class and method that the trace names and the
// value the method answers. The trace (mask 4) reads
//   "impObj(<implementation>) object is NULLin <facade>::<method>()\r\n".
// Methods answering a text answer "" (their rows hold 0); methods answering nothing only trace.
//
// Adding a facade method: add its row to the facade's section of missing_implementation_table.cpp
// and forward to the implementation with DvPlorObj::Forward, which looks the row up.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace skelder::objects {

struct MissingImplementationRow {
  const char* method;          // "Facade::Method", as the facade method names itself
  const char* implementation;  // the implementation class the trace names
  std::uint32_t value;         // the answer (0 for text answers)
  const char* traced = nullptr;  // the "Facade::Method" the trace names, when it differs
};

// Every row, grouped by facade.
std::span<const MissingImplementationRow> MissingImplementationTable();

// The row of `method`; null when the table has none.
const MissingImplementationRow* FindMissingImplementationRow(std::string_view method);

// The trace text of a row.
std::string MissingImplementationText(const MissingImplementationRow& row);

// Traces the row of `method` and answers its value. A method without row traces its own name
// with the implementation "unknown" and answers 6 (ObjectNotThere).
std::uint32_t MissingImplementationValue(std::string_view method);

template <class R>
R MissingImplementation(std::string_view method) {
  const std::uint32_t value = MissingImplementationValue(method);
  if constexpr (std::is_void_v<R>) {
    static_cast<void>(value);
  } else if constexpr (std::is_same_v<R, const char*>) {
    return "";
  } else if constexpr (std::is_class_v<R>) {
    return R();  // an empty text, list or map
  } else {
    return static_cast<R>(value);
  }
}

}  // namespace skelder::objects
