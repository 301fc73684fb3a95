#include "fwtool/nvm/upg_printf.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace skelder::fwtool::nvm {

void UpgPrintf(const char* format, ...) {
  char buffer[5120] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  ::Trace(std::string(buffer));
}

}  // namespace skelder::fwtool::nvm
