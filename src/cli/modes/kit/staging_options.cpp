#include "cli/modes/kit/staging_options.h"

#include "cli/cmd_line_parser.h"

namespace skelder::cli::kit {

bool OptionWord(const std::vector<std::string>& words, const char* longName, const char* shortName,
                std::string& value) {
  std::vector<std::string> copy = words;
  return CmdLineParser::GetOptionValue(copy, longName, shortName, value) != 0;
}

}  // namespace skelder::cli::kit
