#pragma once
// Reading a text command answer back in tests.

#include <cstddef>
#include <string>
#include <vector>

namespace skelder::cli::testing {

// The values of one field ("Name: value" lines, the name at a line start or after blanks) in a
// text answer, in order.
inline std::vector<std::string> FieldValues(const std::string& text, const std::string& field) {
  std::vector<std::string> out;
  const std::string key = field + ": ";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    if (at != 0 && text[at - 1] != '\n' && text[at - 1] != ' ') continue;
    const std::size_t from = at + key.size();
    out.push_back(text.substr(from, text.find('\n', from) - from));
  }
  return out;
}

}  // namespace skelder::cli::testing
