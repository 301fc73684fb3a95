/*
 * Scans three dotted numbers out of a text and writes the version only when all three were read,
 * so a failed parse leaves the caller's value as it was.
 */
#include "platform/host_version.h"

#include <cstdio>

namespace skelder::platform {
namespace {

bool Take(int fields, int v1, int v2, int v3, HostVersion* version) {
  if (fields != 3) return false;
  version->major = static_cast<std::uint32_t>(v1);
  version->minor = static_cast<std::uint32_t>(v2);
  version->update = static_cast<std::uint32_t>(v3);
  return true;
}

}  // namespace

bool ParseProductVersionLine(const char* line, HostVersion* version) {
  int v1 = 0, v2 = 0, v3 = 0;
  const int fields = std::sscanf(line, "product-version = %d.%d.%d", &v1, &v2, &v3);
  return Take(fields, v1, v2, v3, version);
}

bool ParseReleaseVersion(const char* release, HostVersion* version) {
  int v1 = 0, v2 = 0, v3 = 0;
  // Text after the third number is ignored: "7.0.3-1" gives 7, 0, 3, while "7.0" fills two fields
  // and fails.
  const int fields = std::sscanf(release, "%d.%d.%d", &v1, &v2, &v3);
  return Take(fields, v1, v2, v3, version);
}

}  // namespace skelder::platform
