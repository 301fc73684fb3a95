#include "vykmapi/native_access/native_log.h"

#include <cstdarg>
#include <cstdio>

#include "vykmapi/base/mapi_log.h"

void native_log(const char* format, ...) {
  if ((MapiLogMask() & kLogError) == 0) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  MapiDebugPrint(kLogError, "%s", line);
}
