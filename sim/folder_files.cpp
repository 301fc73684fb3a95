#include "sim/folder_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace skelder::sim {

bool IsPathInsideFolder(const std::string& path, bool rooted) {
  std::string_view rest(path);
  if (rooted) {
    if (rest.empty() || rest.front() != '/') return false;
    rest.remove_prefix(1);
  }
  if (rest.empty()) return false;
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

int OpenParentInside(int root, const std::string& path, std::string* name) {
  const bool rooted = !path.empty() && path.front() == '/';
  if (!IsPathInsideFolder(path, rooted)) {
    errno = EINVAL;
    return -1;
  }
  std::string_view rest(path);
  if (rooted) rest.remove_prefix(1);
  int dir = ::dup(root);
  while (dir >= 0) {
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) break;
    const std::string part(rest.substr(0, slash));
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    ::close(dir);
    errno = error;
    dir = next;
    rest.remove_prefix(slash + 1);
  }
  if (dir >= 0) *name = std::string(rest);
  return dir;
}

int OpenInside(int root, const std::string& path, int flags) {
  std::string name;
  const int dir = OpenParentInside(root, path, &name);
  if (dir < 0) return -1;
  const int fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  const int error = errno;
  ::close(dir);
  errno = error;
  return fd;
}

bool RemoveInside(int root, const std::string& path, bool folder) {
  std::string name;
  const int dir = OpenParentInside(root, path, &name);
  if (dir < 0) return false;
  const bool removed = ::unlinkat(dir, name.c_str(), folder ? AT_REMOVEDIR : 0) == 0;
  const int error = errno;
  ::close(dir);
  errno = error;
  return removed;
}

}  // namespace skelder::sim
