#pragma once
// The records of the vmkernel management user library (vmkmgmt.h declares its calls): wire
// format, their sizes checked below.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint64_t vmk_MgmtUserHandle;

// A 32-byte name field, zero-padded; a name of 32 characters has no terminator.
typedef struct vmk_Name {
  char string[32];
} vmk_Name;

// Callback locations and parameter kinds.
enum {
  VMK_MGMT_CALLBACK_KERNEL = 1,
};
enum {
  VMK_MGMT_PARMTYPE_IN = 0,
  VMK_MGMT_PARMTYPE_OUT = 1,
  VMK_MGMT_PARMTYPE_INOUT = 2,
};
enum {
  VMK_MGMT_MAX_CALLBACK_PARMS = 4,
  VMK_MGMT_MAX_INSTANCES = 32,
};

// One callback descriptor of a signature's table (64 bytes).
typedef struct vmk_MgmtCallbackInfo {
  uint32_t location;
  uint32_t reserved0;
  void* callback;  // null on the user side: the function lives in the driver
  uint8_t synchronous;
  uint8_t numParms;
  uint8_t reserved1[2];
  uint32_t parmSizes[VMK_MGMT_MAX_CALLBACK_PARMS];
  uint32_t parmTypes[VMK_MGMT_MAX_CALLBACK_PARMS];
  uint32_t reserved2;
  uint64_t callbackId;
} vmk_MgmtCallbackInfo;

// A driver's management signature (80 bytes).
typedef struct vmk_MgmtApiSignature {
  uint32_t version;
  vmk_Name name;
  vmk_Name vendor;
  int32_t numCallbacks;
  vmk_MgmtCallbackInfo* callbacks;
} vmk_MgmtApiSignature;

// The instance list of a connection (the caller reserves 1,296 bytes).
typedef struct vmk_MgmtInstances {
  uint8_t numInstances;
  uint8_t reserved0[7];
  uint64_t instanceId[VMK_MGMT_MAX_INSTANCES];
  vmk_Name instanceName[VMK_MGMT_MAX_INSTANCES];
  uint8_t reserved1[8];
} vmk_MgmtInstances;

// Results: 0 is success; every other value is a failure.
enum {
  VMK_OK = 0,
  VMK_NOT_FOUND = 0x0BAD0001,      // no driver published the signature
  VMK_BAD_PARAM = 0x0BAD0002,      // a record or argument does not match the driver's
  VMK_INVALID_HANDLE = 0x0BAD0003, // the handle names no open connection
  VMK_NO_INSTANCE = 0x0BAD0004,    // the instance id is not the driver's
  VMK_FAILURE = 0x0BAD0005,        // the driver failed the call
  VMK_NOT_IMPLEMENTED = 0x0BAD0006 // the driver declares the callback but does not answer it
};

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(vmk_Name) == 32);
static_assert(sizeof(vmk_MgmtCallbackInfo) == 64);
static_assert(offsetof(vmk_MgmtCallbackInfo, callback) == 8);
static_assert(offsetof(vmk_MgmtCallbackInfo, synchronous) == 16);
static_assert(offsetof(vmk_MgmtCallbackInfo, numParms) == 17);
static_assert(offsetof(vmk_MgmtCallbackInfo, parmSizes) == 20);
static_assert(offsetof(vmk_MgmtCallbackInfo, parmTypes) == 36);
static_assert(offsetof(vmk_MgmtCallbackInfo, callbackId) == 56);
static_assert(sizeof(vmk_MgmtApiSignature) == 80);
static_assert(offsetof(vmk_MgmtApiSignature, name) == 4);
static_assert(offsetof(vmk_MgmtApiSignature, vendor) == 36);
static_assert(offsetof(vmk_MgmtApiSignature, numCallbacks) == 68);
static_assert(offsetof(vmk_MgmtApiSignature, callbacks) == 72);
static_assert(sizeof(vmk_MgmtInstances) == 1296);
static_assert(offsetof(vmk_MgmtInstances, instanceId) == 8);
static_assert(offsetof(vmk_MgmtInstances, instanceName) == 264);
#endif
