#pragma once
// The process-wide object handle table: a handle is the CRC-32 (seed 0xFFFFFFFF) of an
// object's path text, mapped to the object and its type code, guarded by one mutex.

#include <cstdint>
#include <map>
#include <string>

#include "runtime/sync.h"

enum HandleTableResult : int {
  kHandleOk = 0,
  kHandleNullObject = 2,
  kHandleDuplicate = 4,
  kHandleNotFound = 6,
  kHandleNoMutex = 10,
  kHandleLockFailed = 11,
  kHandleUnlockFailed = 12,
};

struct HandleEntry {
  void* object;
  uint32_t objectType;
  uint32_t handle;
};

using HandleMap = std::map<uint32_t, HandleEntry>;

// The table's mutex; null until initMutex.
extern CMutex* ghVykMutex;

// 1 when the table has its mutex (made now when missing), else 0.
int initMutex();
void initHandleMgmt();
void cleanupHandleMgmt();

int associateHandle(uint32_t objectType, const char* objectPath, void* object,
                    uint32_t* handleOut);
int associateHandle(int objectType, const char* objectPath, void* object, uint32_t* handleOut);
int unassociateHandle(uint32_t handle);
int getHandleAndType(uint32_t* typeOut, uint32_t handle, void** objectOut);
// kHandleNotFound also when the handle is there with another type.
int lookupHandle(uint32_t objectType, uint32_t handle, void** objectOut);
// Traces the table (without taking its mutex).
void PrintHandleInformations();
void ReloadTraceLevel();

class AutoCompareHandles {
 public:
  AutoCompareHandles();
  virtual ~AutoCompareHandles();
  static void PrintHandleInformations(const HandleMap& handles);

 private:
  HandleMap m_first;
  HandleMap m_second;
  std::string m_text;
};
