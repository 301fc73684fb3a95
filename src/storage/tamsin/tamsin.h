#pragma once
// libtamsin's exported functions: the FCoE query library. Every function answers a status: 0
// success, else TAMSIN_STATUS_BASE ORed with the failure's number.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TAMSIN_STATUS;

#define TAMSIN_STATUS_BASE 0x60000000u
#define TAMSIN_STATUS_FAILED (TAMSIN_STATUS_BASE | 0x1u)

#define TAMSIN_API __attribute__((visibility("default")))

// Sets the library up once per process: the instance database from the storage drivers and the
// shared data file. A host without FCoE ports is no failure.
TAMSIN_API TAMSIN_STATUS TAMSIN_LoadLibrary(void);
// Tears it down; the last process using the shared data file removes it.
TAMSIN_API TAMSIN_STATUS TAMSIN_FreeLibrary(void);

#ifdef __cplusplus
}  // extern "C"
#endif
