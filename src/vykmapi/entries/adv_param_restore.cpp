#include "vykmapi/entries/adv_param_restore.h"

#include <cstdlib>
#include <cstring>

#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/entries/param_values.h"
#include "vykmapi/core/persistent_files.h"

namespace {

// The keys put back, in this order; InterruptModeration, NvmDcbxCFg and the current family's
// keys are not.
constexpr const char* kRestoredKeys[] = {"FlowControl",    "SpeedDuplex",      "JumboPacket",     "ReceiveBuffer",
                                         "TransmitBuffer", "WakeUpCapability", "ChecksumOffload", "TcpSegOffload"};

// The library folder is listed once for the walk: most functions have no folder in it.
bool HasPersistFolder(const AdapterRecord* rec, const FolderListing& library) {
  constexpr std::size_t kFolderSize = 128;
  const std::size_t n = std::strlen(kLibraryFolder) + 1 + strnlen(rec->info.current_mac_addr, kMacTextSize);
  return rec->info.current_mac_addr[0] != '\0' && n < kFolderSize && library.FindDir(rec->info.current_mac_addr) != 0;
}

void RestoreKey(AdapterRecord* rec, const char* key) {
  char stored[kAdvValueSize] = {};
  const int found = ReadAdvKeyInPersistentFile(rec, key, stored, sizeof stored);
  if (found == 1) {
    MapiDebugPrint(kLogInfo, "%s can't be found in persistent file\n", key);
    return;
  }
  if (found != 0) {
    MapiDebugPrint(kLogError, "Failed to read %s in persistent file\n", key);
    return;
  }
  char current[kAdvValueSize] = {};
  std::uint32_t len = sizeof current;
  if (GetCurrentVal(rec, key, current, &len) != 0) current[0] = '\0';
  const std::int32_t now = static_cast<std::int32_t>(std::strtol(current, nullptr, 10));
  const std::int32_t wanted = static_cast<std::int32_t>(std::strtol(stored, nullptr, 10));
  MapiDebugPrint(kLogInfo, "[%s][%s] len %d CurrentValue %d ValuetoBeSet %d\n", key, current, static_cast<int>(len), now,
                 wanted);
  if (now == wanted) return;
  MapiDebugPrint(kLogInfo, "Setting [%s] ValuetoBeSet %d\n", key, wanted);
  SetCurrentVal(rec, key, stored);
}

}  // namespace

std::uint32_t RestoreAdvNicParameters(const FolderListing& library, bool* restored) {
  MapiDebugPrint(kLogInfo, "Entering RestoreAdvNicParameters()\n");
  if (restored != nullptr) *restored = false;
  for (AdapterRecord* rec = pelmapi.phy_list.head; rec != nullptr; rec = rec->next) {
    if (!HasPersistFolder(rec, library)) {
      MapiDebugPrint(kLogInfo, "Device %s does not have persist files\n", rec->service_name);
      continue;
    }
    const std::uint32_t type = rec->info.nic_type;
    if (IsSupportedDriver(rec) == 0 || (type != kNicGigabit && type != kNicTenGig)) continue;
    if (restored != nullptr) *restored = true;
    for (const char* key : kRestoredKeys) RestoreKey(rec, key);
  }
  MapiDebugPrint(kLogInfo, "Exiting RestoreAdvNicParameters()\n");
  return 0;
}
