#include "platform/host_path.h"

#include <cstdlib>
#include <mutex>

namespace skelder::platform {
namespace {

std::string TrimTrailingSlashes(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();
  return root;
}

struct RootHolder {
  std::once_flag once;
  std::string root;
  bool overridden = false;
};

RootHolder& Holder() {
  static RootHolder holder;
  return holder;
}

}  // namespace

const std::string& HostRoot() {
  RootHolder& h = Holder();
  std::call_once(h.once, [&h] {
    if (h.overridden) return;
    const char* env = std::getenv("SKELDER_HOST_ROOT");
    if (env != nullptr) h.root = TrimTrailingSlashes(env);
  });
  return h.root;
}

void SetHostRoot(std::string root) {
  RootHolder& h = Holder();
  std::call_once(h.once, [] {});
  h.overridden = true;
  h.root = TrimTrailingSlashes(std::move(root));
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
