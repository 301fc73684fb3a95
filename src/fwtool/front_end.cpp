// The command text of the front end's own runs, and the drivers the tool works through.

#include "fwtool/front_end.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::fwtool {

bool SetUpgCommand(std::initializer_list<std::string_view> words) {
  std::memset(g_szUpgCommand, 0, sizeof g_szUpgCommand);
  const std::vector<std::string> texts(words.begin(), words.end());
  if (MergeToolCommand(texts, g_szUpgCommand, sizeof g_szUpgCommand)) return true;
  TraceLevel(kTraceDebug, "The tool command does not fit %zu characters; it is not run", sizeof g_szUpgCommand - 1);
  return false;
}

bool _CanUpgradeFW(const VYK_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return false;
  char name[sizeof adapter->driver_name + 1] = {};
  std::memcpy(name, adapter->driver_name, sizeof adapter->driver_name);
  char version[sizeof adapter->block.driver_version + 1] = {};
  std::memcpy(version, adapter->block.driver_version, sizeof adapter->block.driver_version);
  unsigned v[3] = {0, 0, 0};
  if (std::sscanf(version, "%u.%u.%u", &v[0], &v[1], &v[2]) < 1) {
    TraceLevel(kTraceDebug, "_CanUpgradeFW(): driver %s has no version (%s)", name, version);
    return false;
  }
  for (const product::ToolDriverMinimum& m : product::kFirmwareToolDrivers) {
    if (::strcasecmp(m.driver, name) != 0) continue;
    const unsigned need[3] = {m.major, m.minor, m.build};
    for (int i = 0; i < 3; ++i) {
      if (v[i] != need[i]) return v[i] > need[i];
    }
    return true;
  }
  TraceLevel(kTraceDebug, "_CanUpgradeFW(): driver %s is not one the tool knows", name);
  return false;
}

}  // namespace skelder::fwtool
