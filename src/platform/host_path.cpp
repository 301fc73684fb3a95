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

// The root is read from the environment on first use; `g_ready` tells, without a lock, that it
// was, and `g_generation` counts the replacements (every driver request asks for them).
constinit std::mutex g_mutex;
constinit std::atomic<bool> g_ready{false};
constinit std::atomic<unsigned> g_generation{0};

std::string& Root() {
  static std::string root;
  return root;
}

}  // namespace

const std::string& HostRoot() {
  if (!g_ready.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_ready.load(std::memory_order_relaxed)) {
      const char* env = std::getenv("SKELDER_HOST_ROOT");
      if (env != nullptr) Root() = TrimTrailingSlashes(env);
      g_ready.store(true, std::memory_order_release);
    }
  }
  return Root();
}

unsigned HostRootGeneration() {
  if (!g_ready.load(std::memory_order_acquire)) HostRoot();
  return g_generation.load(std::memory_order_acquire);
}

void SetHostRoot(std::string root) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Root() = TrimTrailingSlashes(std::move(root));
  g_ready.store(true, std::memory_order_release);
  g_generation.fetch_add(1, std::memory_order_acq_rel);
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
