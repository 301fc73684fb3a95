#include "fwtool/tool_command.h"

#include <tcl.h>

#include <cstring>
#include <limits>
#include <vector>

#include "fwtool/tcl_loader.h"

namespace skelder::fwtool {

bool MergeToolCommand(std::span<const std::string> words, char* out, std::size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (words.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  std::vector<const char*> argv;
  argv.reserve(words.size());
  for (const std::string& word : words) {
    // A word is one C string: a zero inside it would cut it where the tool reads it.
    if (word.find('\0') != std::string::npos) return false;
    argv.push_back(word.c_str());
  }
  if (!LoadTclLibrary()) return false;
  char* merged = Tcl_Merge(static_cast<int>(argv.size()), argv.data());
  if (merged == nullptr) return false;
  const std::size_t length = std::strlen(merged);
  const bool fits = length < size;
  if (fits) std::memcpy(out, merged, length + 1);
  Tcl_Free(merged);
  return fits;
}

}  // namespace skelder::fwtool
