#pragma once
// The start-up step that puts back the advanced parameters an adapter lost: every stored value
// of the node families' functions that differs from the device's current one is set again.

#include <cstdint>

#include "vykmapi/core/persistent_files.h"

// Runs over the NIC list, the library folder listed in `library`; always 0 (unreadable keys are
// skipped, failed sets ignored). *restored (when given) tells whether any function had stored
// parameters to look at: their records may have been changed since they were built.
std::uint32_t RestoreAdvNicParameters(const FolderListing& library, bool* restored = nullptr);
