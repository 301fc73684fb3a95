#pragma once
// A platform backend for fuzz targets that answer some driver requests from their input: every
// call passes to this machine's host backend, except that the host reports itself as VMkernel
// 7.0.3 run by root at time 0 and has no management drivers. A target overrides what it answers.

#include <sys/utsname.h>

#include <cstring>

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

}  // namespace skelder::fuzz
