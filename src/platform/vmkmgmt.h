#pragma once
// The vmkernel management user library as this system calls it: a connection is opened on a
// driver's signature record, lists the driver's instances and runs the driver's numbered
// callbacks synchronously on parameter buffers in the caller's memory. Declared here from the
// system's own call sites; the records are in vmkmgmt_records.h.

#include <stdint.h>

#include "platform/vmkmgmt_records.h"

#ifdef __cplusplus
extern "C" {
#endif

int vmk_MgmtUserInit(vmk_MgmtApiSignature* signature, uint64_t cookie, vmk_MgmtUserHandle* handle);
int vmk_MgmtUserGetInstances(vmk_MgmtUserHandle handle, vmk_MgmtInstances* instances);
// Runs callback `callbackId` of instance `instanceId`; the `numParams` arguments after it are
// the addresses of the parameter buffers, in the order of the callback's descriptor.
int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t instanceId, uint64_t callbackId,
                                  uint32_t numParams, ...);
int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle);
// The text of a name field, terminated. The text lives in a per-thread ring of eight slots: copy
// it before the ninth call on the same thread.
const char* vmk_NameToString(const vmk_Name* name);

#ifdef __cplusplus
}  // extern "C"
#endif
