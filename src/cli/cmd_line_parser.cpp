#include "cli/cmd_line_parser.h"

#include "objects/base/compare_no_case.h"

namespace skelder::cli {
namespace {

bool NameMatches(const std::string& word, const std::string& name) {
  return !name.empty() && objects::CompareNoCase(word, name.c_str()) == 0;
}

}  // namespace

int CmdLineParser::GetOptionValue(std::vector<std::string>& args, const std::string& longName,
                                  const std::string& shortName, std::string& value) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!NameMatches(args[i], longName) && !NameMatches(args[i], shortName)) continue;
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    if (i >= args.size()) return 0;
    value = args[i];
    return 1;
  }
  return 0;
}

int ReplaceChar(std::string& text, char from, char to) {
  if (from == to) return 0;
  int count = 0;
  for (char& c : text) {
    if (c == from) {
      c = to;
      ++count;
    }
  }
  return count;
}

}  // namespace skelder::cli
