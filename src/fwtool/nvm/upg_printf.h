#pragma once
// The NVRAM tool's print hook: display lines, progress texts and information lines of the tool
// go to the program's trace log only, never to the console (standard output carries the
// program's answer).

#include "runtime/trace.h"

namespace skelder::fwtool::nvm {

// Formats the text (cut at 5,119 characters) and writes it to the trace log.
void UpgPrintf(const char* format, ...) SKELDER_PRINTF(1, 2);

}  // namespace skelder::fwtool::nvm
