/*
 * Creates files and folders below root_ from absolute host paths. Bytes does the writing; File
 * passes its text to it, and Folder uses only the folder step, MakeParents. The first failure
 * sticks in error_, and from then on Bytes and Folder do nothing, so a caller can make a run of
 * calls and check ok() once at the end.
 */
#include "sim/layout/host_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace skelder::sim {

void HostWriter::Failed(const std::string& host_path) {
  if (error_.empty()) error_ = shown_ + host_path + ": " + std::strerror(errno);
}

// Makes the folders of a host path below the root; `path` starts with '/'.
bool HostWriter::MakeParents(const std::string& path) {
  std::size_t last = path.rfind('/');
  if (last == 0 || last == std::string::npos || folders_.count(path.substr(0, last)) != 0) return true;
  // For "/a/b/f" this visits "/a" and then "/a/b".
  for (std::size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos) {
    std::string dir = path.substr(0, pos);
    if (folders_.count(dir) != 0) continue;
    if (::mkdir((root_ + dir).c_str(), 0755) != 0 && errno != EEXIST) {
      Failed(dir);
      return false;
    }
    folders_.insert(std::move(dir));
  }
  return true;
}

void HostWriter::Bytes(std::string_view path, std::span<const std::uint8_t> bytes, mode_t mode) {
  if (!ok()) return;
  std::string host_path(path);
  if (!MakeParents(host_path)) return;
  int fd = ::open((root_ + host_path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return Failed(host_path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      Failed(host_path);
      ::close(fd);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  // The mode given to open is cut by the umask and ignored for an existing file, so it is set
  // again here.
  bool mode_set = ::fchmod(fd, mode) == 0;
  if (::close(fd) != 0 || !mode_set) return Failed(host_path);
  files_.insert(std::move(host_path));
}

void HostWriter::File(std::string_view path, std::string_view text, mode_t mode) {
  Bytes(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode);
}

void HostWriter::Folder(std::string_view path) {
  if (!ok()) return;
  // The added slash makes the folder itself count as a parent.
  MakeParents(std::string(path) + "/");
}

}  // namespace skelder::sim
