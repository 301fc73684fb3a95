#include "vykmapi/core/driver_request.h"

#include <fcntl.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/backend.h"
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
  static constexpr std::string_view kDir = skelder::platform::kNicNodeDir;
  if (service_name != nullptr) {
    // A node the backend answers itself is opened by its name, without a path to take apart.
    const std::string_view name = service_name;
    if (kDir.size() + 1 + name.size() < kNodePathSize) {
      const int own = skelder::platform::OpenOwnNode(kDir, name);
      if (own != skelder::platform::Backend::kNotOwnNode) return own;
    }
  }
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

namespace {

// The nodes kept while a host scan is open: a few, so that a host of many interfaces does not
// hold a descriptor for each; the one used longest ago that no routine holds makes room.
constexpr int kKeptNodes = 4;
struct KeptNode {
  std::string name;
  int fd = -1;
  int users = 0;
  std::uint64_t used = 0;
};
struct KeptNodes {
  std::mutex mutex;
  int depth = 0;
  std::uint64_t clock = 0;
  int last = 0;  // the slot handed out last: a routine's requests come in runs on one interface
  KeptNode slots[kKeptNodes];
};

// The last character is looked at first: the names of one host's interfaces differ there.
bool Names(const KeptNode& n, const char* name, std::size_t length) {
  return n.fd >= 0 && n.name.size() == length && (length == 0 || n.name[length - 1] == name[length - 1]) &&
         std::memcmp(n.name.data(), name, length) == 0;
}
// Never destroyed: a routine may run while the process ends.
KeptNodes& Kept() {
  static KeptNodes* kept = new KeptNodes;
  return *kept;
}

void CloseKeepingErrno(int fd) {
  const int saved = errno;
  skelder::platform::Close(fd);
  errno = saved;
}

}  // namespace

DriverNode::DriverNode(const char* service_name) {
  KeptNodes& k = Kept();
  std::unique_lock<std::mutex> lock(k.mutex);
  if (k.depth == 0 || service_name == nullptr) {
    lock.unlock();
    fd_ = OpenDriverNode(service_name);
    return;
  }
  const std::size_t length = std::strlen(service_name);
  int room = -1;
  for (int step = 0; step < kKeptNodes; ++step) {
    const int i = (k.last + step) % kKeptNodes;
    KeptNode& n = k.slots[i];
    if (Names(n, service_name, length)) {
      ++n.users;
      n.used = ++k.clock;
      fd_ = n.fd;
      slot_ = k.last = i;
      return;
    }
    if (n.users == 0 && (room < 0 || (k.slots[room].fd >= 0 && (n.fd < 0 || n.used < k.slots[room].used)))) room = i;
  }
  fd_ = OpenDriverNode(service_name);
  if (fd_ < 0 || room < 0) return;
  KeptNode& n = k.slots[room];
  if (n.fd >= 0) CloseKeepingErrno(n.fd);
  n.name.assign(service_name, length);
  n.fd = fd_;
  n.users = 1;
  n.used = ++k.clock;
  slot_ = k.last = room;
}

void DriverNode::Release() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (slot_ < 0) {
    CloseKeepingErrno(fd);
    return;
  }
  KeptNodes& k = Kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  KeptNode& n = k.slots[slot_];
  slot_ = -1;
  // The scan ended while the routine held its node: the last holder closes it.
  if (--n.users == 0 && k.depth == 0) {
    CloseKeepingErrno(n.fd);
    n = KeptNode{};
  }
}

void OpenKeptDriverNodes() {
  KeptNodes& k = Kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  ++k.depth;
}

void CloseKeptDriverNodes() {
  KeptNodes& k = Kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (k.depth == 0 || --k.depth != 0) return;
  for (KeptNode& n : k.slots) {
    if (n.fd < 0 || n.users != 0) continue;
    CloseKeepingErrno(n.fd);
    n = KeptNode{};
  }
}

std::size_t KeptDriverNodesForTesting() {
  KeptNodes& k = Kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  std::size_t n = 0;
  for (const KeptNode& node : k.slots) n += node.fd >= 0 ? 1 : 0;
  return n;
}
