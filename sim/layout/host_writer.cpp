#include "sim/layout/host_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace skelder::sim {

void HostWriter::Failed(const std::string& full) {
  if (error_.empty()) error_ = full + ": " + std::strerror(errno);
}

bool HostWriter::MakeParents(const std::string& full) {
  std::size_t last = full.rfind('/');
  if (last == std::string::npos || last <= root_.size()) return true;
  if (made_.count(full.substr(0, last)) != 0) return true;
  for (std::size_t pos = root_.size() + 1; (pos = full.find('/', pos)) != std::string::npos; ++pos) {
    std::string dir = full.substr(0, pos);
    if (made_.count(dir) != 0) continue;
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
      Failed(dir);
      return false;
    }
    made_.insert(std::move(dir));
  }
  return true;
}

void HostWriter::Bytes(std::string_view path, std::span<const std::uint8_t> bytes) {
  if (!ok()) return;
  std::string full = root_ + std::string(path);
  if (!MakeParents(full)) return;
  int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Failed(full);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      Failed(full);
      ::close(fd);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) Failed(full);
}

void HostWriter::File(std::string_view path, std::string_view text) {
  Bytes(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void HostWriter::Folder(std::string_view path) {
  if (!ok()) return;
  std::string full = root_ + std::string(path) + "/";
  MakeParents(full);
}

void HostWriter::Remove(std::string_view path) {
  if (!ok()) return;
  std::string full = root_ + std::string(path);
  if (::unlink(full.c_str()) != 0 && errno != ENOENT) Failed(full);
}

}  // namespace skelder::sim
