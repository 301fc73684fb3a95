#include "vykmapi/core/driver_request.h"

#include <fcntl.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/driver_paths.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"

void FillInterfaceRequest(InterfaceRequest* req, const char* service_name, void* data) {
  std::memset(req, 0, sizeof *req);
  if (service_name != nullptr) {
    std::size_t n = strnlen(service_name, kIfNameSize - 1);
    std::memcpy(req->name, service_name, n);
  }
  req->data = data;
}

bool DriverNodePath(const char* service_name, char* path, std::size_t size) {
  // "<node folder>/<name>", built without the formatter: every driver request builds one.
  static constexpr std::string_view kDir = skelder::platform::kNicNodeDir;
  const std::size_t name = std::strlen(service_name);
  if (size == 0 || kDir.size() + 1 + name >= size) {
    if (size != 0) std::snprintf(path, size, "%s/%s", kDir.data(), service_name);
    return false;
  }
  std::memcpy(path, kDir.data(), kDir.size());
  path[kDir.size()] = '/';
  std::memcpy(path + kDir.size() + 1, service_name, name + 1);
  return true;
}

int OpenDriverNode(const char* service_name) {
  char path[kNodePathSize];
  if (service_name == nullptr || !DriverNodePath(service_name, path, sizeof path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return skelder::platform::OpenDeviceNode(path, O_RDWR);
}

int EthtoolIoctl(int fd, const char* service_name, void* record) {
  InterfaceRequest req;
  FillInterfaceRequest(&req, service_name, record);
  return skelder::platform::Ioctl(fd, SIOCETHTOOL, &req);
}
