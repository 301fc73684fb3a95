#include "runtime/handle_table.h"

#include <cstring>

#include "runtime/helpers.h"
#include "runtime/trace.h"

CMutex* ghVykMutex = nullptr;

namespace {

constexpr uint32_t kHandleSeed = 0xFFFFFFFF;

struct HandleTable {
  HandleMap handles;
  uint64_t count = 0;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// Runs `body` under the table mutex, which every path gives back.
template <typename Body>
int UnderTableMutex(Body body) {
  if (ghVykMutex == nullptr) return kHandleNoMutex;
  if (LockHandle(ghVykMutex, INFINITE) == 0) return kHandleLockFailed;
  const int result = body(Table());
  if (ReleaseMutex(ghVykMutex) == 0) return kHandleUnlockFailed;
  return result;
}

// `caller` starts the count and entry lines, such as "PrintHandleInformations():".
void PrintHandles(const HandleMap& handles, uint64_t count, const char* caller) {
  TraceLevel(kTraceInformation, "*****Begin dump of HandlesMap*****\n");
  TraceLevel(kTraceInformation, "%s Total Handles Count = %u\n", caller,
             static_cast<unsigned>(count));
  for (const auto& [handle, entry] : handles) {
    TraceLevel(kTraceInformation, "%s Hash = %u, \t Object Type = %d\n", caller, handle,
               static_cast<int>(entry.objectType));
  }
  TraceLevel(kTraceInformation, "*****End dump of HandlesMap*****\n");
}

}  // namespace

int initMutex() {
  if (ghVykMutex != nullptr) return 1;
  ghVykMutex = CreateMutex();
  if (ghVykMutex != nullptr) return 1;
  TraceLevel(kTraceDebug, "initMutex(): CreateMutex ghVykMutex failed\n");
  return 0;
}

void initHandleMgmt() {
  initMutex();
  Table().handles.clear();
  Table().count = 0;
  InitTraceLevel();
}

void cleanupHandleMgmt() {
  HandleTable& table = Table();
  if (!table.handles.empty()) {
    TraceLevel(kTraceDebug, "cleanupHandleMgmt(): HashMap is non-Empty\n");
    AutoCompareHandles::PrintHandleInformations(table.handles);
  }
  table.handles.clear();
  table.count = 0;
  if (ghVykMutex != nullptr) {
    CloseHandle(ghVykMutex);
    ghVykMutex = nullptr;
  }
}

int associateHandle(uint32_t objectType, const char* objectPath, void* object,
                    uint32_t* handleOut) {
  if (object == nullptr) {
    TraceLevel(kTraceDetail, "associateHandle() - Object Pointer is NULL\n");
    return kHandleNullObject;
  }
  const char* path = objectPath != nullptr ? objectPath : "";
  return UnderTableMutex([&](HandleTable& table) {
    const uint32_t handle =
        crc32(kHandleSeed, reinterpret_cast<const uint8_t*>(path), std::strlen(path));
    if (table.handles.count(handle) != 0) {
      TraceLevel(kTraceDetail,
                 "associateHandle(): - **DUPLICATE HANDLE** object address = %p - Computed Hash: "
                 "%u objectType = %d objectPath = %s\n",
                 object, handle, static_cast<int>(objectType), path);
      return kHandleDuplicate;
    }
    if (handleOut != nullptr) *handleOut = handle;
    table.handles.emplace(handle, HandleEntry{object, objectType, handle});
    ++table.count;
    TraceLevel(kTraceDetail,
               "associateHandle(): Success - object address = %p - Computed Hash: %u objectType "
               "= %d objectPath = %s\n",
               object, handle, static_cast<int>(objectType), path);
    return kHandleOk;
  });
}

int associateHandle(int objectType, const char* objectPath, void* object, uint32_t* handleOut) {
  return associateHandle(static_cast<uint32_t>(objectType), objectPath, object, handleOut);
}

int unassociateHandle(uint32_t handle) {
  return UnderTableMutex([&](HandleTable& table) {
    if (table.handles.erase(handle) == 0) {
      TraceLevel(kTraceDetail, "unassociateHandle(): - **HASH_NOT_FOUND** Hash: %u \n", handle);
      return kHandleNotFound;
    }
    --table.count;
    TraceLevel(kTraceDetail, "unassociateHandle(): - Hash removed successfully: %u \n", handle);
    return kHandleOk;
  });
}

int getHandleAndType(uint32_t* typeOut, uint32_t handle, void** objectOut) {
  return UnderTableMutex([&](HandleTable& table) {
    const auto found = table.handles.find(handle);
    if (found == table.handles.end()) {
      TraceLevel(kTraceDebug, "getHandleAndType(): - **HASH_NOT_FOUND** Hash: %u \n", handle);
      return kHandleNotFound;
    }
    const HandleEntry& entry = found->second;
    if (typeOut != nullptr) *typeOut = entry.objectType;
    if (objectOut != nullptr) *objectOut = entry.object;
    TraceLevel(kTraceInformation,
               "getHandleAndType(): Success - object address = %p - Computed Hash: %u objectType "
               "= %d\n",
               entry.object, handle, static_cast<int>(entry.objectType));
    return kHandleOk;
  });
}

int lookupHandle(uint32_t objectType, uint32_t handle, void** objectOut) {
  return UnderTableMutex([&](HandleTable& table) {
    const auto found = table.handles.find(handle);
    if (found == table.handles.end()) {
      TraceLevel(kTraceDebug, "lookupHandle(): - **HASH_NOT_FOUND** Hash: %u \n", handle);
      return kHandleNotFound;
    }
    const HandleEntry& entry = found->second;
    if (entry.objectType != objectType) {
      TraceLevel(kTraceDebug, "lookupHandle(): **HASH_NOT_FOUND** - Hash: %u objectType = %d\n",
                 handle, static_cast<int>(objectType));
      return kHandleNotFound;
    }
    if (objectOut != nullptr) *objectOut = entry.object;
    TraceLevel(kTraceInformation,
               "lookupHandle(): Success - object address = %p - Computed Hash: %u objectType = "
               "%d.\n",
               entry.object, handle, static_cast<int>(objectType));
    return kHandleOk;
  });
}

void PrintHandleInformations() {
  PrintHandles(Table().handles, Table().count, "PrintHandleInformations():");
}

void ReloadTraceLevel() { InitTraceLevel(); }

AutoCompareHandles::AutoCompareHandles() = default;

AutoCompareHandles::~AutoCompareHandles() = default;

void AutoCompareHandles::PrintHandleInformations(const HandleMap& handles) {
  PrintHandles(handles, handles.size(), "AutoCompareHandles::PrintHandleInformations():");
}
