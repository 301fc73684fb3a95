// Backend selection: the simulated host when the host root holds sim/host.json, else the real
// host. The choice is made on first use and made again when the host root changes.

#include "platform/backend.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/host_path.h"

namespace skelder::platform {
namespace {

// What the last choice gave and for which generation of the host root, and a ScopedBackend's
// backend, which wins: read without the lock (every driver request asks for the backend
// several times).
constinit std::atomic<Backend*> g_current{nullptr};
constinit std::atomic<unsigned> g_generation{0};
constinit std::atomic<Backend*> g_scoped{nullptr};

struct Selection {
  std::mutex mutex;
  bool chosen = false;
  std::string root;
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

// Within a program that offers its backend (skelder, for the query libraries it loads): the
// program's backend for the same host root, so that one process answers every module from one
// simulated host; null in the program itself and where no program offers one.
Backend* ProgramBackend(const std::string& root) {
  using Offer = Backend* (*)(const char*);
  const auto offer = reinterpret_cast<Offer>(::dlsym(RTLD_DEFAULT, "skelder_process_backend"));
  if (offer == nullptr || offer == &skelder_process_backend) return nullptr;
  return offer(root.c_str());
}

// The backend for the root of this generation: the one chosen before when the root is the same
// text, else a new choice. Kept out of CurrentBackend, whose usual path is a few loads.
[[gnu::noinline]] Backend& ChooseBackend(Selection& s, unsigned generation) {
  const std::string& root = HostRoot();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (Backend* scoped = g_scoped.load(std::memory_order_relaxed)) return *scoped;
  if (!s.chosen || s.root != root) {
    s.chosen = true;
    s.root = root;
    Backend* chosen = &HostBackend();
    if (Backend* shared = ProgramBackend(root)) {
      chosen = shared;
    } else if (HasDescription(root)) {
      std::string error;
      std::unique_ptr<Backend> sim = MakeSimBackend(root, &error);
      if (!error.empty()) std::fprintf(stderr, "simulated host: %s\n", error.c_str());
      if (sim) {
        chosen = sim.get();
        s.made.push_back(std::move(sim));
      }
    }
    g_current.store(chosen, std::memory_order_release);
  }
  g_generation.store(generation, std::memory_order_release);
  return *g_current.load(std::memory_order_relaxed);
}

}  // namespace

int Backend::SetStatusFlags(int fd, int flags) { return ::fcntl(fd, F_SETFL, flags); }

Backend& CurrentBackend() {
  if (Backend* scoped = g_scoped.load(std::memory_order_acquire)) return *scoped;
  const unsigned generation = HostRootGeneration();
  if (g_generation.load(std::memory_order_acquire) == generation) {
    if (Backend* current = g_current.load(std::memory_order_acquire)) return *current;
  }
  return ChooseBackend(TheSelection(), generation);
}

ScopedBackend::ScopedBackend(Backend& backend) {
  Selection& s = TheSelection();
  std::lock_guard<std::mutex> lock(s.mutex);
  g_scoped.store(&backend, std::memory_order_release);
}

ScopedBackend::~ScopedBackend() {
  Selection& s = TheSelection();
  std::lock_guard<std::mutex> lock(s.mutex);
  g_scoped.store(nullptr, std::memory_order_release);
}

}  // namespace skelder::platform

skelder::platform::Backend* skelder_process_backend(const char* root) {
  if (root == nullptr || skelder::platform::HostRoot() != root) return nullptr;
  return &skelder::platform::CurrentBackend();
}
