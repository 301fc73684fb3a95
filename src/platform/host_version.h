#pragma once
// The host's product version "<major>.<minor>.<update>", read from the version file's line
// "product-version = 7.0.3" or, without the file, from the kernel release "7.0.3". The
// management library and the simulated host read it with these same routines, so both agree
// on what a version text means (a text without three numbers leaves the version unknown).

#include <cstdint>

namespace skelder::platform {

inline constexpr const char* kHostVersionFile = "/etc/vmware/ft-vmk-version";
// The major version the device list is read with when the version is unknown.
inline constexpr std::uint32_t kDefaultHostMajor = 4;

struct HostVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t update = 0;
};

// One line of the version file; false when it is not "product-version = %d.%d.%d".
bool ParseProductVersionLine(const char* line, HostVersion* version);
// A kernel release; false when it does not start with "%d.%d.%d".
bool ParseReleaseVersion(const char* release, HostVersion* version);

}  // namespace skelder::platform
