#include "cli/command_line_split.h"

namespace skelder::cli {

bool SplitCommandLine(const std::string& line, std::vector<std::string>& words) {
  std::vector<std::string> found;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inWord) found.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) return false;
  if (inWord) found.push_back(std::move(word));
  words = std::move(found);
  return true;
}

}  // namespace skelder::cli
