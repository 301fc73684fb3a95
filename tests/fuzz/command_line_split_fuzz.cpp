// The command-line splitter on any line: a split line's words hold no separator outside quotes,
// and joining them quoted splits back to the same words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line_split.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line = skelder::fuzz::Text(data, size);
  std::vector<std::string> words{"untouched"};
  if (!skelder::cli::SplitCommandLine(line, words)) {
    skelder::fuzz::Check(words.size() == 1 && words[0] == "untouched", "a failed split left the words alone");
    return 0;
  }
  std::string joined;
  bool quotable = true;
  for (const std::string& word : words) {
    if (word.find('"') != std::string::npos) quotable = false;
    joined += " \"" + word + "\"";
  }
  if (quotable) {
    std::vector<std::string> again;
    skelder::fuzz::Check(skelder::cli::SplitCommandLine(joined, again) && again == words,
                         "quoted words split back to themselves");
  }
  return 0;
}
