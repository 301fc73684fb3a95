#include "runtime/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_path.h"
#include "platform/shared_objects.h"

namespace skelder::runtime {

int HostFileFlags() { return O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC; }

int OpenHostFileForAppend(std::string_view hostPath) {
  return platform::OpenTrustedLog(platform::HostPath(hostPath));
}

bool WriteAndClose(int fd, std::string_view text) {
  const bool ok = platform::WriteAll(fd, text);
  const int savedErrno = errno;
  close(fd);
  errno = savedErrno;
  return ok;
}

bool AppendToHostFile(std::string_view hostPath, std::string_view text) {
  return platform::AppendToTrustedLog(platform::HostPath(hostPath), text);
}

}  // namespace skelder::runtime
