#pragma once
// The host folders that hold the drivers' character nodes.

namespace skelder::platform {

// NIC driver nodes, one per interface ("vmnic0").
inline constexpr const char* kNicNodeDir = "/vmfs/devices/char/vmkdriver";
// Storage driver nodes, one per driver ("pwf2i", "tuo", "pwf2fc").
inline constexpr const char* kStorageNodeDir = "/dev/char/vmkdriver";

}  // namespace skelder::platform
