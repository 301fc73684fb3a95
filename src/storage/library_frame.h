#pragma once
// The frame operations of a query library, which both libraries' exports call: version, load,
// free, port count, open and close. Each answers the library's status code.

#include "storage/types.h"

namespace skelder::storage {

// Copies the version text with its zero, at most `size` bytes, when `version` is not null; the
// version number.
u32 library_get_version(u8* version, u32 size);
// Reads the debug level, sets the library up once (instance database and shared data); a host
// without storage ports is no failure.
u32 library_load();
// Tears the library down; the last user of the shared data file removes it.
u32 library_free();
// The number of instances (records that are not virtual N_Ports).
u32 library_get_port_count(u32* count);
// Opens an instance through its back end: the handle is instance + 1; a failed node open answers
// its error number.
u32 library_open_adapter(u32 instance, u32* handle);
u32 library_close_adapter(u32 handle);

}  // namespace skelder::storage
