#include "platform/sys.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/host_path.h"
#include "platform/request_count.h"
#include "platform/shared_objects.h"

namespace skelder::platform {

int Open(const char* host_path, int flags, mode_t mode) {
  if (host_path == nullptr) {
    errno = EFAULT;
    return -1;
  }
  return CurrentBackend().Open(host_path, flags, mode);
}

int Close(int fd) { return CurrentBackend().Close(fd); }

int Ioctl(int fd, unsigned long request, void* arg) {
  CountDriverRequest();
  SeeNodeRequest(request, arg);
  const int rc = CurrentBackend().Ioctl(fd, request, arg);
  if (request == SIOCETHTOOL && arg != nullptr) {
    // An EEPROM read: the length the driver answered in the ethtool record the request points at.
    const auto* ifr = static_cast<const struct ifreq*>(arg);
    const auto* eeprom = reinterpret_cast<const struct ethtool_eeprom*>(ifr->ifr_data);
    if (eeprom != nullptr && eeprom->cmd == ETHTOOL_GEEPROM) CountMemoryRead(rc == 0 ? eeprom->len : 0);
  }
  return rc;
}

int Fstat(int fd, struct stat* st) { return CurrentBackend().Fstat(fd, st); }

int SetStatusFlags(int fd, int flags) { return CurrentBackend().SetStatusFlags(fd, flags); }

int Socket(int domain, int type, int protocol) { return CurrentBackend().Socket(domain, type, protocol); }

void* MapReadOnly(int fd, off_t offset, std::size_t length) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > size || length > size - static_cast<std::uint64_t>(offset)) {
      errno = ENXIO;
      return MAP_FAILED;
    }
  }
  return ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, offset);
}

int Unmap(void* address, std::size_t length) { return ::munmap(address, length); }

bool IsCharDevice(const char* host_path) {
  int fd = OpenDeviceNode(host_path, O_RDONLY);
  if (fd < 0) return false;
  Close(fd);
  return true;
}

bool ScanDir(const char* host_path, std::vector<std::string>* names) {
  names->clear();
  if (host_path == nullptr) {
    errno = EFAULT;
    return false;
  }
  struct dirent** list = nullptr;
  int n = ::scandir(HostPath(host_path).c_str(), &list, nullptr, ::alphasort);
  if (n < 0) return false;
  names->reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    names->emplace_back(list[i]->d_name);
    std::free(list[i]);
  }
  std::free(list);
  return true;
}

bool HostEntryExists(const char* host_path) {
  struct stat st {};
  return host_path != nullptr && ::lstat(HostPath(host_path).c_str(), &st) == 0;
}

int Uname(struct utsname* name) { return CurrentBackend().Uname(name); }

uid_t Geteuid() { return CurrentBackend().Geteuid(); }

int Gethostname(char* name, std::size_t size) { return CurrentBackend().Gethostname(name, size); }

std::time_t Time(std::time_t* out) {
  std::time_t now = CurrentBackend().Time();
  if (out != nullptr) *out = now;
  return now;
}

}  // namespace skelder::platform
