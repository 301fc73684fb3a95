#pragma once
// liborlan's exported functions: the iSCSI query library. Every function answers a status: 0
// success, else ORLAN_STATUS_BASE ORed with the failure's number.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ORLAN_STATUS;

#define ORLAN_STATUS_BASE 0x80000000u
#define ORLAN_STATUS_FAILED (ORLAN_STATUS_BASE | 0x1u)

#define ORLAN_API __attribute__((visibility("default")))

// Sets the library up once per process: the instance database from the storage drivers and the
// shared data file. A host without iSCSI ports is no failure.
ORLAN_API ORLAN_STATUS ORLAN_LoadLibrary(void);
// Tears it down; the last process using the shared data file removes it.
ORLAN_API ORLAN_STATUS ORLAN_FreeLibrary(void);

#ifdef __cplusplus
}  // extern "C"
#endif
