#pragma once
// Which calls of the native drivers' callbacks only read. Any other one (a write, a test, an
// upgrade, a setting) may change a device, and the connection then makes the library forget what
// it keeps of the devices (vykmapi/base/device_snapshot.h) before the call is made.

#include <cstdint>

// The call of `callback` on a driver of `kind` with its first parameter block `p1` (null: none)
// leaves the device as it is.
bool NativeCallOnlyReads(std::uint32_t kind, std::uint64_t callback, const void* p1);
