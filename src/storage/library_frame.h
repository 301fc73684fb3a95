#pragma once
// The exported load and free of a query library: both libraries' exports call these.

#include "storage/types.h"

namespace skelder::storage {

// Reads the debug level, sets the library up once (instance database and shared data); a host
// without storage ports is no failure. The library's status code.
u32 library_load();
// Tears the library down; the last user of the shared data file removes it.
u32 library_free();

}  // namespace skelder::storage
