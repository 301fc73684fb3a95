// Host files under /proc and /sys, driver nodes, and bounded in-memory streams (shared_objects.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/backend.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/shared_objects_detail.h"
#include "platform/sys.h"

namespace skelder::platform {
namespace {

struct MemoryStream {
  std::string content;
  std::size_t at = 0;
};

ssize_t StreamRead(void* cookie, char* buffer, std::size_t size) {
  auto* s = static_cast<MemoryStream*>(cookie);
  const std::size_t n = std::min(size, s->content.size() - s->at);
  std::memcpy(buffer, s->content.data() + s->at, n);
  s->at += n;
  return static_cast<ssize_t>(n);
}

int StreamSeek(void* cookie, off64_t* offset, int whence) {
  auto* s = static_cast<MemoryStream*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(s->at);
  if (whence == SEEK_END) base = static_cast<off64_t>(s->content.size());
  const off64_t target = base + *offset;
  if (target < 0 || target > static_cast<off64_t>(s->content.size())) {
    errno = EINVAL;
    return -1;
  }
  s->at = static_cast<std::size_t>(target);
  *offset = target;
  return 0;
}

int StreamClose(void* cookie) {
  delete static_cast<MemoryStream*>(cookie);
  return 0;
}

}  // namespace

namespace {
HostFileObserver g_host_file_observer = nullptr;
}  // namespace

HostFileObserver SetHostFileObserverForTesting(HostFileObserver observer) {
  HostFileObserver previous = g_host_file_observer;
  g_host_file_observer = observer;
  return previous;
}

namespace {

// OpenHostFile, with the file's size as its status gave it: the file at `name`, relative to
// `folder` (AT_FDCWD: a whole path), whose whole host path is `path` + `name_in_path` (the
// observer and refusals name it; built only when one of them needs it).
int OpenRegularHostFile(int folder, const char* name, const std::string& path, const char* name_in_path,
                        off_t* size) {
  auto whole = [&] { return name_in_path == nullptr ? path : path + "/" + name_in_path; };
  if (g_host_file_observer != nullptr) g_host_file_observer(whole());
  const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) {
      ReportRefusal("OpenHostFile", whole(), std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    errno = error;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ReportRefusal("OpenHostFile", whole(), "not a regular file");
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  *size = st.st_size;
  return fd;
}

int OpenRegularHostFile(const std::string& path, off_t* size) {
  return OpenRegularHostFile(AT_FDCWD, path.c_str(), path, nullptr, size);
}

}  // namespace

int OpenHostFile(const std::string& path) {
  off_t size = 0;
  return OpenRegularHostFile(path, &size);
}

int OpenHostFile(const std::string& path, off_t* size) { return OpenRegularHostFile(path, size); }

int OpenHostFolder(const std::string& path) { return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

int OpenHostFileAt(int folder, const std::string& folder_path, const char* name, off_t* size) {
  // A name that is not below the folder is not opened from it.
  if (name[0] == '\0' || name[0] == '/') {
    errno = EINVAL;
    return -1;
  }
  return OpenRegularHostFile(folder, name, folder_path, name, size);
}

bool ReadHostFile(const std::string& path, std::size_t limit, std::string* out) {
  out->clear();
  off_t size = 0;
  const int fd = OpenRegularHostFile(path, &size);
  if (fd < 0) return false;
  return ReadOpenedHostFile(fd, size, limit, out);
}

bool ReadOpenedHostFile(int fd, off_t size, std::size_t limit, std::string* out) {
  out->clear();
  // Attribute and process files give a size of 0 or a page, not their content's: they are read to
  // the end. Other files are read straight into room for one byte more than their status gave (or
  // up to the bound): a read that brings exactly that size has the whole file, since a read asked
  // for more would only find its end.
  if (size <= 0) return ReadAndClose(fd, limit, out);
  const auto whole = static_cast<std::size_t>(size);
  const std::size_t room = whole < limit ? whole + 1 : limit;
  out->resize(room);
  std::size_t got = 0;
  bool end = false;
  while (got < room && !end) {
    const ssize_t n = ::read(fd, out->data() + got, room - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      out->clear();
      errno = error;
      return false;
    }
    got += static_cast<std::size_t>(n);
    end = n == 0 || got == whole;
  }
  out->resize(got);
  if (end || got >= limit) {
    ::close(fd);
    return true;
  }
  // The file grew past its status's size: the rest up to the bound.
  std::string rest;
  const bool ok = ReadAndClose(fd, limit - got, &rest);
  out->append(rest);
  return ok;
}

std::FILE* OpenMemoryStream(std::string content) {
  auto* s = new (std::nothrow) MemoryStream{std::move(content), 0};
  if (s == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  cookie_io_functions_t io{};
  io.read = &StreamRead;
  io.seek = &StreamSeek;
  io.close = &StreamClose;
  std::FILE* f = ::fopencookie(s, "r", io);
  if (f == nullptr) delete s;
  return f;
}

std::FILE* OpenHostFileStream(const std::string& path, std::size_t limit) {
  std::string content;
  if (!ReadHostFile(path, limit, &content)) return nullptr;
  return OpenMemoryStream(std::move(content));
}

std::FILE* OpenTrustedFileStream(const std::string& path, std::size_t limit) {
  std::string content;
  if (!ReadTrustedFile(path, limit, &content)) return nullptr;
  return OpenMemoryStream(std::move(content));
}

int OpenDeviceNode(const char* host_path, int flags) {
  if (host_path == nullptr) {
    errno = EFAULT;
    return -1;
  }
  // One backend for the open, the check and the flags (every driver request opens a node).
  Backend& backend = CurrentBackend();
  const int fd = backend.Open(host_path, flags | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct stat st {};
  if (backend.Fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ReportRefusal("OpenDeviceNode", HostPath(host_path), "not a character device");
    backend.Close(fd);
    errno = EPERM;
    return -1;
  }
  // The open added O_NONBLOCK to the caller's flags; setting those flags takes it off again.
  if ((flags & O_NONBLOCK) == 0) backend.SetStatusFlags(fd, flags);
  return fd;
}

int OpenOwnNode(std::string_view dir, std::string_view name) { return CurrentBackend().OpenOwnNode(dir, name); }

}  // namespace skelder::platform
