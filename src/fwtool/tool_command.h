#pragma once
// Tool command texts: the words of one command made into one Tcl list, so a word that holds
// blanks, brackets, dollars, quotes or semicolons reaches the tool as that one word.

#include <cstddef>
#include <span>
#include <string>

namespace skelder::fwtool {

// The command of `words` as a Tcl list (Tcl_Merge); false when it does not fit `size` bytes
// with its terminator or the Tcl library cannot be loaded, `out` then left empty.
bool MergeToolCommand(std::span<const std::string> words, char* out, std::size_t size);

}  // namespace skelder::fwtool
