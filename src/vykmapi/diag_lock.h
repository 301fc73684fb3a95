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
