#include "vykmapi/core/entry.h"

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/handle_index.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/sem_lock.h"
#include "vykmapi/vykmapi.h"

LibraryLock::LibraryLock() : held_(true) { LockAcquire(pelmapi.lock_id); }

LibraryLock::~LibraryLock() { Release(); }

void LibraryLock::Release() {
  if (held_) LockRelease(pelmapi.lock_id);
  held_ = false;
}

std::uint32_t LookupLocked(const char* entry, std::uint32_t handle, ListSearch lists, AdapterRecord* copy,
                           AdapterRecord** live, const char* not_found) {
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_VYKMAPI_NOT_INITIALIZED", entry);
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  for (AdapterList* list : lists) {
    // Without a copy to fill, the live record alone is looked for.
    AdapterRecord* rec = copy != nullptr || live == nullptr
                             ? FindAdapterByHandle(handle, list->head, copy)
                             : (list->head != nullptr ? FindHandleInChain(list->head, handle) : nullptr);
    if (rec != nullptr) {
      if (live != nullptr) {
        *live = rec;
        ++pelmapi.records_handed_out;
      }
      return VYKMAPI_OK;
    }
  }
  MapiDebugPrint(kLogInfo, "%s()%s", entry, not_found);
  return VYKMAPI_INVALID_HANDLE;
}

std::uint32_t EntryLookup(const char* entry, std::uint32_t handle, ListSearch lists, AdapterRecord* copy,
                          AdapterRecord** live, const char* not_found) {
  MapiDebugPrint(kLogInfo, "Enter %s()", entry);
  LibraryLock lock;
  return LookupLocked(entry, handle, lists, copy, live, not_found);
}
