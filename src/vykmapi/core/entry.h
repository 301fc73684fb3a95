#pragma once
// The shape every public entry on one adapter follows: "Enter N()", the library lock, the
// initialisation test, the lookup of the record by handle, the lock released again.

#include <cstdint>
#include <initializer_list>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/core/library_state.h"

// Holds the library lock for one scope.
class LibraryLock {
 public:
  LibraryLock();
  ~LibraryLock();
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
  void Release();

 private:
  bool held_;
};

// The lists an entry searches, in order.
using ListSearch = std::initializer_list<AdapterList*>;

// Steps 1 to 5 of the entry pattern for `entry` (its name, logged as "Enter <entry>()"):
// 39 when the library is not initialised ("<entry>() return VYKMAPI_VYKMAPI_NOT_INITIALIZED"),
// 4 when no list holds the handle ("<entry>()<not_found>"), else 0 with the live record in
// *live and a copy of it in *copy (none made for a null `copy`: the caller then passes `live`).
// The lock is released on every path.
std::uint32_t EntryLookup(const char* entry, std::uint32_t handle, ListSearch lists, AdapterRecord* copy,
                          AdapterRecord** live, const char* not_found = ": invald adapter handle");

// As above while the caller holds the lock: no "Enter" line and no locking.
std::uint32_t LookupLocked(const char* entry, std::uint32_t handle, ListSearch lists, AdapterRecord* copy,
                           AdapterRecord** live, const char* not_found = ": invald adapter handle");
