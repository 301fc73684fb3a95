// The front end's state shared with its callers, and the host's node name.

#include <sys/utsname.h>

#include <cstdio>

#include "fwtool/front_end.h"
#include "platform/sys.h"

namespace skelder::fwtool {

SelectedNicRecords SelectedNic{};
char g_szUpgCommand[kUpgCommandSize] = {};
std::uint32_t g_uUpgRetCode = 0;
std::uint8_t g_bTclInitialized = 0;

std::uint32_t GetHostName(char* buffer, std::uint32_t length) {
  if (buffer == nullptr || length == 0) return 0;
  struct utsname names {};
  const bool known = platform::Uname(&names) == 0;
  std::snprintf(buffer, length, "%s", known ? names.nodename : "<unknown>");
  return known ? 1 : 0;
}

}  // namespace skelder::fwtool
