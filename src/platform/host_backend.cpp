// The real-host backend: system calls on the mapped host paths. There is no vmkernel on this
// machine, so no driver ever publishes a management signature.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/host_path.h"

namespace skelder::platform {
namespace {

// Holds no state of its own; SetStatusFlags, OpenOwnNode and WillWrite keep the base class's
// defaults.
class RealHost final : public Backend {
 public:
  const char* Name() const override { return "host"; }

  int Open(const char* host_path, int flags, mode_t mode) override {
    // The mapped string is a temporary that lives until open returns, so its pointer holds for the
    // call.
    return ::open(HostPath(host_path).c_str(), flags, mode);
  }
  int Close(int fd) override { return ::close(fd); }
  int Ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg); }
  int Fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int Socket(int domain, int type, int protocol) override { return ::socket(domain, type, protocol); }

  int Uname(struct utsname* name) override { return ::uname(name); }
  uid_t Geteuid() override { return ::geteuid(); }
  int Gethostname(char* name, std::size_t size) override { return ::gethostname(name, size); }
  // Goes through the replaceable clock, so an installed virtual clock governs this too; the
  // division drops the fraction, 1783155903007000 giving 1783155903.
  std::time_t Time() override { return static_cast<std::time_t>(NowMicroseconds() / 1000000); }

  // Fails for every signature, and zeroes the handle so that the caller is not left with an unset
  // one.
  int MgmtInit(const vmk_MgmtApiSignature*, std::uint64_t, vmk_MgmtUserHandle* handle) override {
    if (handle != nullptr) *handle = 0;
    return VMK_NOT_FOUND;
  }
  // MgmtInit never succeeds here, so no handle can be valid and each call that takes one refuses
  // it.
  int MgmtGetInstances(vmk_MgmtUserHandle, vmk_MgmtInstances*) override { return VMK_INVALID_HANDLE; }
  int MgmtInvoke(vmk_MgmtUserHandle, std::uint64_t, std::uint64_t, std::uint32_t, void* const*) override {
    return VMK_INVALID_HANDLE;
  }
  int MgmtDestroy(vmk_MgmtUserHandle) override { return VMK_INVALID_HANDLE; }
};

}  // namespace

Backend& HostBackend() {
  static RealHost host;
  return host;
}

}  // namespace skelder::platform
