#include "vykmapi/host/host_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "vykmapi/vykmapi.h"

int IsDHCP(const char* interface) {
  for (const char* folder : {"/etc/sysconfig/network-scripts", "/etc/sysconfig/network"}) {
    const std::string path = std::string(folder) + "/ifcfg-" + interface;
    std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit);
    if (f == nullptr) continue;
    char line[256];
    int dhcp = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
      char value[64] = {};
      if (std::sscanf(line, " BOOTPROTO = %63s", value) != 1 && std::sscanf(line, " BOOTPROTO=%63s", value) != 1) continue;
      dhcp = std::strcmp(value, "DHCP") == 0 || std::strcmp(value, "\"DHCP\"") == 0 || std::strcmp(value, "'DHCP'") == 0;
    }
    std::fclose(f);
    return dhcp;
  }
  return 0;
}

int isVnic(const char* interface) {
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/proc/net/vlan/config"), skelder::platform::kHostFileLimit);
  if (f == nullptr) return 0;
  char line[256];
  int found = 0;
  while (found == 0 && std::fgets(line, sizeof line, f) != nullptr) {
    char name[64] = {};
    if (std::sscanf(line, "%63s", name) == 1 && std::strcmp(name, interface) == 0) found = 1;
  }
  std::fclose(f);
  return found;
}

int checkGatewayRoute(const char* interface) {
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/proc/net/route"), skelder::platform::kHostFileLimit);
  if (f == nullptr) return 0;
  char line[256];
  int found = 0;
  while (found == 0 && std::fgets(line, sizeof line, f) != nullptr) {
    char name[64] = {};
    unsigned dest = 0, gateway = 0, flags = 0;
    if (std::sscanf(line, "%63s %x %x %x", name, &dest, &gateway, &flags) == 4 && std::strcmp(name, interface) == 0 &&
        (flags & 3) == 3) {
      found = 1;
    }
  }
  std::fclose(f);
  return found;
}

std::uint32_t IsPciNetDevice(const char* interface, std::uint32_t* answer) {
  *answer = 0;
  if (std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/etc/vmware-release"), skelder::platform::kHostFileLimit)) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (std::strstr(line, "VMware ESX") != nullptr) *answer = 1;
    }
    std::fclose(f);
    if (*answer != 0) return VYKMAPI_OK;
  }
  std::string path = std::string("/sys/class/net/") + interface + "/device/modalias";
  if (std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit)) {
    char line[256] = {};
    if (std::fgets(line, sizeof line, f) != nullptr && std::strstr(line, "pci") != nullptr) *answer = 1;
    std::fclose(f);
  }
  return VYKMAPI_OK;
}
