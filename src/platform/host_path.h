#pragma once
// The host file root. Every absolute host path the system opens (/proc, /sys, /etc, /dev,
// /vmfs, /tmp, /var/tmp, ...) goes through HostPath. With SKELDER_HOST_ROOT set, the path
// lies below that folder; otherwise it is the path itself.

#include <string>
#include <string_view>

namespace skelder::platform {

// The root read once from SKELDER_HOST_ROOT (without trailing slashes); empty when unset.
const std::string& HostRoot();

// Replaces the root for this process (tests). An empty root means the real host.
void SetHostRoot(std::string root);

// Counts the replacements of the root: a cache of what was chosen for one root compares it.
unsigned HostRootGeneration();

// Maps an absolute host path below the root. Relative paths come back unchanged.
std::string HostPath(std::string_view path);

}  // namespace skelder::platform
