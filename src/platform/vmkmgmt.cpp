// The management calls forward to the current backend.

#include "platform/vmkmgmt.h"

#include <cstdarg>
#include <cstring>

#include "platform/backend.h"

using skelder::platform::CurrentBackend;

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
  return CurrentBackend().MgmtInvoke(handle, instanceId, callbackId, numParams, params);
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
