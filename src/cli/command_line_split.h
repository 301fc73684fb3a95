#pragma once

#include <string>
#include <vector>

namespace skelder::cli {

// Splits an input line into words. Blanks, tabs, line feeds and carriage returns separate
// words; a double-quoted part keeps separators, joins the text around it into one word and
// starts a word even when empty. An unclosed quote fails (false, words untouched).
bool SplitCommandLine(const std::string& line, std::vector<std::string>& words);

}  // namespace skelder::cli
