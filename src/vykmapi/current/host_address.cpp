#include "vykmapi/current/host_address.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#include "platform/host_path.h"
#include "platform/host_version.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/mapi_log.h"
#include "vykmapi/vykmapi.h"

// No lease files and no IPv6 tables are read yet: no DHCP lease, no IPv6 address, no gateway.
int IsUsingDHCP(const char*, const char*) { return 0; }

int GetBestIPv6Addr(const char*, IPV6_ADDR_INFO*) { return -1; }

int GetGatewayAddr6(const char*, IPV6_GATEWAY_INFO*, const IPV6_ADDR_INFO*) { return -1; }

std::uint32_t GetIfIpAndMask(const char*, char*, char*) { return VYKMAPI_NOT_FOUND; }

std::uint32_t GetIfGateway(const char*, char*) { return VYKMAPI_NOT_FOUND; }

int GetVmwareEsxiVersion(std::uint32_t* major, std::uint32_t* minor, std::uint32_t* update) {
  MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: enter\n");
  skelder::platform::HostVersion v;
  if (std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(skelder::platform::kHostVersionFile),
                                                          skelder::platform::kHostFileLimit)) {
    char line[64];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (skelder::platform::ParseProductVersionLine(line, &v)) {
        MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: prod_v1 = %d, prod_v2 = %d, prod_v3 = %d\n",
                       static_cast<int>(v.major), static_cast<int>(v.minor), static_cast<int>(v.update));
        *major = v.major;
        *minor = v.minor;
        *update = v.update;
        break;
      }
    }
    std::fclose(f);
    MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: exit\n");
    return 0;
  }
  MapiDebugPrint(kLogError, "GetVmwareEsxiVersion: fopen() failed trying uname.\n");
  struct utsname name {};
  if (skelder::platform::Uname(&name) != 0) {
    MapiDebugPrint(kLogError, "GetVmwareEsxiVersion: uname failed.\n");
    return -1;
  }
  if (skelder::platform::ParseReleaseVersion(name.release, &v)) {
    MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion(uname): prod_v1 = %d, prod_v2 = %d, prod_v3 = %d\n",
                   static_cast<int>(v.major), static_cast<int>(v.minor), static_cast<int>(v.update));
    *major = v.major;
    *minor = v.minor;
    *update = v.update;
  }
  MapiDebugPrint(kLogInfo, "GetVmwareEsxiVersion: exit\n");
  return 0;
}

namespace {

std::uint8_t Nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return 0;
}

}  // namespace

void hex_str_to_bytes(const char* text, std::uint8_t* out) {
  const std::size_t length = std::strlen(text);
  std::size_t n = 0;
  for (std::size_t i = 0; i < length; i += 2) {
    // An odd length takes the terminator as the last low nibble.
    out[n++] = static_cast<std::uint8_t>((Nibble(text[i]) << 4) | Nibble(text[i + 1]));
  }
  out[n] = 0;
}
