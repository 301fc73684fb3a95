#pragma once
// The two backends of the platform layer. `host` makes the real system calls; `sim` answers
// driver nodes, interface requests, management calls and host facts from the simulated host
// (sim/), and is chosen when the host root holds sim/host.json. Selection happens on first use
// and again whenever the host root changes (tests).

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/lasting_write_kind.h"
#include "platform/vmkmgmt_records.h"

namespace skelder::platform {

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;

  // Descriptors; errors as -1 with errno.
  virtual int Open(const char* host_path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual int Fstat(int fd, struct stat* st) = 0;
  virtual int Socket(int domain, int type, int protocol) = 0;
  // fcntl(F_SETFL) of an open descriptor; by default the real call.
  virtual int SetStatusFlags(int fd, int flags);
  // The driver node `name` below the folder `dir` when the backend answers that node itself,
  // opened in one call: a character node that keeps no status flags, so the check and flags of
  // OpenDeviceNode would change nothing. The descriptor, or -1 with errno; kNotOwnNode leaves the
  // node to OpenDeviceNode of its path. A backend that passes calls on keeps the default, so that
  // every step of that open reaches its overrides.
  static constexpr int kNotOwnNode = -2;
  virtual int OpenOwnNode(std::string_view /*dir*/, std::string_view /*name*/) { return kNotOwnNode; }

  // Host facts.
  virtual int Uname(struct utsname* name) = 0;
  virtual uid_t Geteuid() = 0;
  virtual int Gethostname(char* name, std::size_t size) = 0;
  virtual std::time_t Time() = 0;

  // Management connections; results as the vmk_ calls give them.
  virtual int MgmtInit(const vmk_MgmtApiSignature* signature, std::uint64_t cookie,
                       vmk_MgmtUserHandle* handle) = 0;
  virtual int MgmtGetInstances(vmk_MgmtUserHandle handle, vmk_MgmtInstances* instances) = 0;
  virtual int MgmtInvoke(vmk_MgmtUserHandle handle, std::uint64_t instance_id, std::uint64_t callback_id,
                         std::uint32_t param_count, void* const* params) = 0;
  virtual int MgmtDestroy(vmk_MgmtUserHandle handle) = 0;

  // A lasting write is about to take effect (lasting_writes.h); by default nothing watches.
  virtual void WillWrite(LastingWrite /*kind*/, std::string_view /*what*/) {}
};

// The backend for the current host root.
Backend& CurrentBackend();

// Passes every call on to another backend; tests and fuzz targets derive from it to answer a few
// calls themselves.
class ForwardingBackend : public Backend {
 public:
  explicit ForwardingBackend(Backend& next) : next_(next) {}

  const char* Name() const override { return next_.Name(); }
  int Open(const char* host_path, int flags, mode_t mode) override { return next_.Open(host_path, flags, mode); }
  int Close(int fd) override { return next_.Close(fd); }
  int Ioctl(int fd, unsigned long request, void* arg) override { return next_.Ioctl(fd, request, arg); }
  int Fstat(int fd, struct stat* st) override { return next_.Fstat(fd, st); }
  int Socket(int domain, int type, int protocol) override { return next_.Socket(domain, type, protocol); }
  int SetStatusFlags(int fd, int flags) override { return next_.SetStatusFlags(fd, flags); }
  int Uname(struct utsname* name) override { return next_.Uname(name); }
  uid_t Geteuid() override { return next_.Geteuid(); }
  int Gethostname(char* name, std::size_t size) override { return next_.Gethostname(name, size); }
  std::time_t Time() override { return next_.Time(); }
  int MgmtInit(const vmk_MgmtApiSignature* signature, std::uint64_t cookie, vmk_MgmtUserHandle* handle) override {
    return next_.MgmtInit(signature, cookie, handle);
  }
  int MgmtGetInstances(vmk_MgmtUserHandle handle, vmk_MgmtInstances* instances) override {
    return next_.MgmtGetInstances(handle, instances);
  }
  int MgmtInvoke(vmk_MgmtUserHandle handle, std::uint64_t instance_id, std::uint64_t callback_id,
                 std::uint32_t param_count, void* const* params) override {
    return next_.MgmtInvoke(handle, instance_id, callback_id, param_count, params);
  }
  int MgmtDestroy(vmk_MgmtUserHandle handle) override { return next_.MgmtDestroy(handle); }
  void WillWrite(LastingWrite kind, std::string_view what) override { next_.WillWrite(kind, what); }

 protected:
  Backend& next_;
};

// While alive, every call of this process goes to `backend` instead (tests and fuzz targets that
// answer the drivers themselves). Scopes do not nest.
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend& backend);
  ~ScopedBackend();
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;
};

// The real-host backend (also what the simulated backend uses for descriptors it does not own).
Backend& HostBackend();

// Made by the simulated host library for a host root whose sim/host.json exists. A description
// that cannot be loaded still gives a backend (one without drivers) and a message in *error.
std::unique_ptr<Backend> MakeSimBackend(const std::string& host_root, std::string* error);

}  // namespace skelder::platform

// This module's backend for `root` (null for another root): the program exports it (skelder's
// link), and the query libraries it loads use the program's backend instead of making their own.
extern "C" skelder::platform::Backend* skelder_process_backend(const char* root);
