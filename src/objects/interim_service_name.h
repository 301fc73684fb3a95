#pragma once
// Stand-in for the management library's service name entry, which its public face does not
// offer yet: answers 36 (not supported) with a trace. GetUniqueID with the service name fails
// until the entry exists.

#include <cstdint>

namespace skelder::objects {

std::uint32_t InterimGetServiceName(std::uint32_t handle, char* name, std::uint32_t size);

}  // namespace skelder::objects
