#pragma once
// Options of a command's parameter words, for the configuration command modes.

#include <string>
#include <vector>

namespace skelder::cli {

class CmdLineParser {
 public:
  virtual ~CmdLineParser() = default;

  // Finds the first word equal (ignoring case) to the long or the short name (an empty name
  // never matches) and removes it. When a word follows, copies it into value and answers 1;
  // the value word stays in the list. Otherwise answers 0.
  static int GetOptionValue(std::vector<std::string>& args, const std::string& longName,
                            const std::string& shortName, std::string& value);
};

// Replaces every `from` in the text by `to` and answers how many were replaced; with equal
// characters nothing changes and the answer is 0.
int ReplaceChar(std::string& text, char from, char to);

}  // namespace skelder::cli
