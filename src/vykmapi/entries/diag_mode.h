#pragma once
// The diagnostic mode of a function (vykmapi/core/diag_lock.h): taking it opens the function's
// driver node (a native function has none) and, for the legacy driver, asks its information
// file before the mode counts as held. VykmapiInitDiag and VykmapiUnInitDiag (vykmapi.h) take and
// leave it for a function and its siblings on the port.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Takes the function's mode, its lock waited for up to `wait_ms` milliseconds: 0, the lock's
// status (TakeDiagSet), or 28 when the driver cannot be reached (the lock given back). `look`:
// TakeDiagSet's.
std::uint32_t InitDiag(AdapterRecord* rec, unsigned wait_ms, bool look = false);

// VykmapiInitDiag(handle) and, when it gives 0, VykmapiUnInitDiag(handle) at once: its status.
// The same lines and status, but a lock another process holds is waited for kTrialWaitMilliseconds
// only, and a single function's free lock is only looked at (TakeDiagSet's `look`); the functions
// of a multi-function port are taken and given back as they are.
std::uint32_t TrialDiag(std::uint32_t handle);
