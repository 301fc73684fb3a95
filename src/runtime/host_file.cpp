#include "runtime/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_path.h"

namespace skelder::runtime {

int HostFileFlags() { return O_NOFOLLOW | O_CLOEXEC; }

int OpenHostFileForAppend(std::string_view hostPath) {
  const std::string path = platform::HostPath(hostPath);
  return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | HostFileFlags(), kHostFileMode);
}

bool WriteAndClose(int fd, std::string_view text) {
  const char* data = text.data();
  size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  const int savedErrno = errno;
  close(fd);
  errno = savedErrno;
  return ok;
}

bool AppendToHostFile(std::string_view hostPath, std::string_view text) {
  const int fd = OpenHostFileForAppend(hostPath);
  return fd >= 0 && WriteAndClose(fd, text);
}

}  // namespace skelder::runtime
