#pragma once
// Diagnostic mode: one process at a time holds an adapter function, across processes, through a
// System V set keyed by the MD5 fold of the function's permanent MAC text. The self tests and
// driver suspend run only while the caller holds it.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// The descriptor word of a native function in diagnostic mode: it has no driver node.
inline constexpr int kNativeDiagMarker = -2;

// The lock key of a function, or false with the status that refuses it.
bool DiagKey(const AdapterRecord* rec, std::uint32_t* key, std::uint32_t* status);

std::uint32_t InitDiag(AdapterRecord* rec);
std::uint32_t UnInitDiag(AdapterRecord* rec);
std::uint32_t VykmapiInitDiag(std::uint32_t handle);
std::uint32_t VykmapiUnInitDiag(std::uint32_t handle);
std::uint32_t VykmapiSuspendDriverEx(std::uint32_t handle);
std::uint32_t VykmapiResumeDriverEx(std::uint32_t handle);

// Self tests; 0 passed, the test's failure code when it ran and failed.
std::uint32_t VykmapiTestControlRegistersEx(std::uint32_t handle);
std::uint32_t VykmapiTestMIIRegistersEx(std::uint32_t handle);
std::uint32_t VykmapiTestInternalMemoryEx(std::uint32_t handle);
std::uint32_t VykmapiTestExternalMemoryEx(std::uint32_t handle, std::uint32_t size);
std::uint32_t VykmapiTestInterruptEx(std::uint32_t handle);
std::uint32_t VykmapiTestLoopBackEx(std::uint32_t handle, std::uint32_t kind);
std::uint32_t VykmapiTestCPUEx(std::uint32_t handle);
std::uint32_t VykmapiTestLEDsEx(std::uint32_t handle, std::uint32_t seconds);
std::uint32_t VykmapiTestEEPROMEx(std::uint32_t handle);
std::uint32_t VykmapiTestASF(std::uint32_t handle);
