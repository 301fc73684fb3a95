// The management calls forward to the current backend.

#include "platform/vmkmgmt.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "platform/backend.h"
#include "platform/request_count.h"

using skelder::platform::CurrentBackend;

namespace {
constexpr uint64_t kNativeNvmCallback = 23;
constexpr uint32_t kNativeNvmRead = 0x50000;
constexpr std::size_t kNativeNvmStatusWord = 7;
}  // namespace

extern "C" {

int vmk_MgmtUserInit(vmk_MgmtApiSignature* signature, uint64_t cookie, vmk_MgmtUserHandle* handle) {
  if (signature == nullptr || handle == nullptr) return VMK_BAD_PARAM;
  return CurrentBackend().MgmtInit(signature, cookie, handle);
}

int vmk_MgmtUserGetInstances(vmk_MgmtUserHandle handle, vmk_MgmtInstances* instances) {
  if (instances == nullptr) return VMK_BAD_PARAM;
  return CurrentBackend().MgmtGetInstances(handle, instances);
}

int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t instanceId, uint64_t callbackId,
                                  uint32_t numParams, ...) {
  if (numParams > VMK_MGMT_MAX_CALLBACK_PARMS) return VMK_BAD_PARAM;
  void* params[VMK_MGMT_MAX_CALLBACK_PARMS] = {};
  va_list args;
  va_start(args, numParams);
  for (uint32_t i = 0; i < numParams; ++i) params[i] = va_arg(args, void*);
  va_end(args);
  skelder::platform::CountDriverRequest();
  const int rc = CurrentBackend().MgmtInvoke(handle, instanceId, callbackId, numParams, params);
  // A native driver's NVM read: callback 23 with a block that starts with the read command and
  // names offset and length, and holds the driver's status after them (the storage drivers'
  // callback 23 block starts with a host number).
  if (callbackId == kNativeNvmCallback && numParams == 1 && params[0] != nullptr) {
    uint32_t words[kNativeNvmStatusWord + 1];
    std::memcpy(words, params[0], sizeof words);
    if (words[0] == kNativeNvmRead) {
      skelder::platform::CountMemoryRead(rc == VMK_OK && words[kNativeNvmStatusWord] == 0 ? words[2] : 0);
    }
  }
  return rc;
}

int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle) { return CurrentBackend().MgmtDestroy(handle); }

const char* vmk_NameToString(const vmk_Name* name) {
  thread_local char ring[8][sizeof(vmk_Name) + 1];
  thread_local unsigned next = 0;
  char* slot = ring[next++ % 8];
  if (name == nullptr) {
    slot[0] = '\0';
    return slot;
  }
  std::size_t n = strnlen(name->string, sizeof(name->string));
  std::memcpy(slot, name->string, n);
  slot[n] = '\0';
  return slot;
}

}  // extern "C"
