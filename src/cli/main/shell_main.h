#pragma once

#include <cstdint>

namespace skelder::cli {

// The flag bits (debug 1, engineering 8) of the leading words "-debug" and "-eng" (any case,
// any order, repeated) from argument 1 on; firstWord becomes the index of the first other word.
std::uint32_t ParseLeadingFlags(std::uint32_t argc, char** argv, std::uint32_t& firstWord);

// The program: reads the trace level and the leading flags, installs the signal handler and
// runs the root processor's init, run and uninit over the command words. Always answers 0; the
// command's own status is part of its output.
int ShellMain(int argc, char** argv);

}  // namespace skelder::cli
