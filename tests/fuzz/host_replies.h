#pragma once
// A platform backend for fuzz targets that answer some driver requests from their input: every
// call passes to this machine's host backend, except that the host reports itself as VMkernel
// 7.0.3 run by root at time 0 and has no management drivers. A target overrides what it answers.

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "platform/backend.h"

namespace skelder::fuzz {

class HostReplies : public platform::Backend {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return platform::HostBackend().Open(path, flags, mode); }
  int Close(int fd) override { return platform::HostBackend().Close(fd); }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    return platform::HostBackend().Ioctl(fd, request, arg);
  }
  int Fstat(int fd, struct stat* st) override { return platform::HostBackend().Fstat(fd, st); }
  int Socket(int domain, int type, int protocol) override {
    return platform::HostBackend().Socket(domain, type, protocol);
  }
  int Uname(struct utsname* name) override {
    std::memset(name, 0, sizeof *name);
    std::strcpy(name->sysname, "VMkernel");
    std::strcpy(name->release, "7.0.3");
    return 0;
  }
  uid_t Geteuid() override { return 0; }
  int Gethostname(char* name, std::size_t size) override { return platform::HostBackend().Gethostname(name, size); }
  std::time_t Time() override { return 0; }
  int MgmtInit(const vmk_MgmtApiSignature*, std::uint64_t, vmk_MgmtUserHandle*) override { return VMK_NOT_FOUND; }
  int MgmtGetInstances(vmk_MgmtUserHandle, vmk_MgmtInstances*) override { return VMK_NOT_FOUND; }
  int MgmtInvoke(vmk_MgmtUserHandle, std::uint64_t, std::uint64_t, std::uint32_t, void* const*) override {
    return VMK_NOT_IMPLEMENTED;
  }
  int MgmtDestroy(vmk_MgmtUserHandle) override { return VMK_OK; }
};

// HostReplies whose driver nodes (paths below a ".../vmkdriver/" folder) answer from the target:
// each opens as a descriptor of its own, and an interface request on one (SIOCETHTOOL,
// SIOCDEVPRIVATE, ...) goes to Request with the record the request points to (null when none).
class NodeReplies : public HostReplies {
 public:
  ~NodeReplies() override {
    for (int fd : nodes_) ::close(fd);
  }
  int Open(const char* path, int flags, mode_t mode) override {
    if (std::strstr(path, "/vmkdriver/") == nullptr) return HostReplies::Open(path, flags, mode);
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd >= 0) nodes_.insert(fd);
    return fd;
  }
  int Close(int fd) override {
    nodes_.erase(fd);
    return HostReplies::Close(fd);
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    if (nodes_.count(fd) == 0) return HostReplies::Ioctl(fd, request, arg);
    std::uint8_t* record = nullptr;
    if (arg != nullptr) std::memcpy(&record, static_cast<std::uint8_t*>(arg) + 16, sizeof record);
    return Request(request, record);
  }

 protected:
  virtual int Request(unsigned long request, std::uint8_t* record) = 0;

 private:
  std::set<int> nodes_;
};

}  // namespace skelder::fuzz
