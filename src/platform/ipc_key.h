#pragma once
// System V keys belong to the host as paths do. With no host root a key is itself; with a host
// root set, a fixed key is moved to a key of that root's own (derived from the root and the key),
// so hosts in different folders (parallel tests) never share a semaphore set.

#include <sys/types.h>

#include <string>

namespace skelder::platform {

key_t HostIpcKey(key_t key);
// The same for the host root `root` (as SKELDER_HOST_ROOT gives it, without trailing slashes).
key_t HostIpcKeyOf(const std::string& root, key_t key);

}  // namespace skelder::platform
