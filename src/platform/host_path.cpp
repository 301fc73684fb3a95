#include "platform/host_path.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace skelder::platform {
namespace {

std::string TrimTrailingSlashes(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();
  return root;
}

// The root is read from the environment on first use; `ready` tells, without a lock, that it
// was (every lookup of a request path passes here).
struct RootHolder {
  std::mutex mutex;
  std::atomic<bool> ready{false};
  std::atomic<unsigned> generation{0};
  std::string root;
};

constinit RootHolder g_holder;

RootHolder& Holder() { return g_holder; }

}  // namespace

const std::string& HostRoot() {
  RootHolder& h = Holder();
  if (!h.ready.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(h.mutex);
    if (!h.ready.load(std::memory_order_relaxed)) {
      const char* env = std::getenv("SKELDER_HOST_ROOT");
      if (env != nullptr) h.root = TrimTrailingSlashes(env);
      h.ready.store(true, std::memory_order_release);
    }
  }
  return h.root;
}

unsigned HostRootGeneration() {
  if (!g_holder.ready.load(std::memory_order_acquire)) HostRoot();
  return g_holder.generation.load(std::memory_order_acquire);
}

void SetHostRoot(std::string root) {
  RootHolder& h = Holder();
  std::lock_guard<std::mutex> lock(h.mutex);
  h.root = TrimTrailingSlashes(std::move(root));
  h.ready.store(true, std::memory_order_release);
  h.generation.fetch_add(1, std::memory_order_acq_rel);
}

std::string HostPath(std::string_view path) {
  const std::string& root = HostRoot();
  if (root.empty() || path.empty() || path.front() != '/') return std::string(path);
  std::string mapped;
  mapped.reserve(root.size() + path.size());
  mapped.append(root).append(path);
  return mapped;
}

}  // namespace skelder::platform
