// Files in shared folders and paths the user types (shared_objects.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/shared_objects_detail.h"
#include "platform/shared_objects.h"

namespace skelder::platform {
namespace {

constexpr int kAccessBits = O_ACCMODE | O_APPEND;
constexpr int kSafeFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

std::atomic<RenameFunction> gRename{&std::rename};

std::string ErrnoText(int error) { return std::strerror(error); }

int CloseKeepingErrno(int fd, int error) {
  ::close(fd);
  errno = error;
  return -1;
}

// Why the open object cannot be trusted; empty when it can.
std::string TrustProblem(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // A second name would let the file be reached elsewhere; no name at all only means it was
  // removed or renamed over since the open, which is harmless.
  if (st.st_nlink > 1) return "has " + std::to_string(st.st_nlink) + " links";
  // The process never changes its effective user: it is asked once, not for every file.
  static const uid_t kEffectiveUser = ::geteuid();
  if (st.st_uid != kEffectiveUser) return "owned by uid " + std::to_string(st.st_uid);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by group or others";
  return {};
}

// Checks the descriptor just opened at `path`; truncates it afterwards when asked.
int AcceptTrusted(int fd, const std::string& path, int access, const char* routine) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ReportRefusal(routine, path, "cannot be examined (" + ErrnoText(error) + ")");
    return CloseKeepingErrno(fd, error);
  }
  const std::string problem = TrustProblem(st);
  if (!problem.empty()) {
    ReportRefusal(routine, path, problem);
    return CloseKeepingErrno(fd, EPERM);
  }
  if ((access & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0) return CloseKeepingErrno(fd, errno);
  return fd;
}

// A failed open of something that is there is a refusal worth a line; a missing file is not.
int OpenFailed(const std::string& path, const char* routine) {
  const int error = errno;
  if (error == ELOOP) {
    ReportRefusal(routine, path, "a symbolic link");
  } else if (error != ENOENT) {
    ReportRefusal(routine, path, "cannot be opened (" + ErrnoText(error) + ")");
  }
  errno = error;
  return -1;
}

int OpenExisting(const std::string& path, int access, const char* routine) {
  const int fd = ::open(path.c_str(), (access & kAccessBits) | kSafeFlags);
  if (fd < 0) return OpenFailed(path, routine);
  return AcceptTrusted(fd, path, access, routine);
}

int CreateNew(const std::string& path, int access, const char* routine) {
  const int fd = ::open(path.c_str(), (access & kAccessBits) | O_CREAT | O_EXCL | kSafeFlags, kTrustedFileMode);
  if (fd < 0) {
    const int error = errno;
    if (error != EEXIST && error != ENOENT) ReportRefusal(routine, path, "cannot be created (" + ErrnoText(error) + ")");
    errno = error;
  }
  return fd;
}

}  // namespace

int OpenTrustedFile(const std::string& path, int access) { return OpenExisting(path, access, "OpenTrustedFile"); }

int CreateTrustedFile(const std::string& path, int access) { return CreateNew(path, access, "CreateTrustedFile"); }

int OpenOrCreateTrustedFile(const std::string& path, int access, bool* created) {
  if (created != nullptr) *created = false;
  // A file made or removed by another process between the two opens is tried again, a few times.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = OpenExisting(path, access, "OpenOrCreateTrustedFile");
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = CreateNew(path, access & ~O_TRUNC, "OpenOrCreateTrustedFile");
    if (fd >= 0) {
      if (created != nullptr) *created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EAGAIN;
  return -1;
}

bool ReadUpTo(int fd, std::size_t limit, std::string* out) {
  out->clear();
  char buffer[4096];
  while (out->size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - out->size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out->append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

bool ReadAndClose(int fd, std::size_t limit, std::string* out) {
  if (fd < 0) return false;
  const bool ok = ReadUpTo(fd, limit, out);
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

bool WriteAll(int fd, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AppendToTrustedFile(const std::string& path, std::string_view text) {
  const int fd = OpenOrCreateTrustedFile(path, O_WRONLY | O_APPEND);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text);
  const int error = errno;
  ::close(fd);
  errno = error;
  return written;
}

bool ReadTrustedFile(const std::string& path, std::size_t limit, std::string* out) {
  out->clear();
  return ReadAndClose(OpenExisting(path, O_RDONLY, "ReadTrustedFile"), limit, out);
}

bool ReplaceTrustedFile(const std::string& path, std::string_view content) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    ReportRefusal("ReplaceTrustedFile", path, "no temporary file beside it (" + ErrnoText(error) + ")");
    errno = error;
    return false;
  }
  bool ok = ::fchmod(fd, kTrustedFileMode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && gRename.load()(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = error;
  }
  return ok;
}

RenameFunction SetRenameForTesting(RenameFunction rename) {
  return gRename.exchange(rename != nullptr ? rename : &std::rename);
}

int OpenUserFile(const std::string& path, int flags, mode_t mode) {
  const int open_flags = (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC;
  const int fd = ::open(path.c_str(), open_flags, mode);
  if (fd < 0) return OpenFailed(path, "OpenUserFile");
  struct stat st {};
  if (::fstat(fd, &st) != 0) return CloseKeepingErrno(fd, errno);
  if (!S_ISREG(st.st_mode)) {
    ReportRefusal("OpenUserFile", path, "not a regular file");
    return CloseKeepingErrno(fd, EPERM);
  }
  if ((flags & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0) return CloseKeepingErrno(fd, errno);
  // Reads and writes of a regular file never block; the flag only kept the open from hanging.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace skelder::platform
