// Backend selection: the simulated host when the host root holds sim/host.json, else the real
// host. The choice is made on first use and made again when the host root changes.

#include "platform/backend.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/host_path.h"

namespace skelder::platform {
namespace {

struct Selection {
  std::mutex mutex;
  bool chosen = false;
  std::string root;
  Backend* current = nullptr;
  Backend* scoped = nullptr;  // a ScopedBackend's, which wins
  // Backends replaced by a change of root stay alive: a caller on another thread may still hold
  // one for the call it is making.
  std::vector<std::unique_ptr<Backend>> made;
};

Selection& TheSelection() {
  static Selection selection;
  return selection;
}

bool HasDescription(const std::string& root) {
  if (root.empty()) return false;
  struct stat st {};
  return ::stat((root + "/sim/host.json").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int Backend::SetStatusFlags(int fd, int flags) { return ::fcntl(fd, F_SETFL, flags); }

Backend& CurrentBackend() {
  Selection& s = TheSelection();
  const std::string& root = HostRoot();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.scoped != nullptr) return *s.scoped;
  if (s.chosen && s.root == root) return *s.current;
  s.chosen = true;
  s.root = root;
  s.current = &HostBackend();
  if (HasDescription(root)) {
    std::string error;
    std::unique_ptr<Backend> sim = MakeSimBackend(root, &error);
    if (!error.empty()) std::fprintf(stderr, "simulated host: %s\n", error.c_str());
    if (sim) {
      s.current = sim.get();
      s.made.push_back(std::move(sim));
    }
  }
  return *s.current;
}

ScopedBackend::ScopedBackend(Backend& backend) {
  Selection& s = TheSelection();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.scoped = &backend;
}

ScopedBackend::~ScopedBackend() {
  Selection& s = TheSelection();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.scoped = nullptr;
}

}  // namespace skelder::platform
