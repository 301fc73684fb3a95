#include "vykmapi/driver_request.h"

#include <fcntl.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  int n = std::snprintf(path, size, "%s/%s", skelder::platform::kNicNodeDir, service_name);
  return n > 0 && static_cast<std::size_t>(n) < size;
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
