// Files in shared folders and paths the user types (shared_objects.h).

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/lasting_writes.h"
#include "platform/shared_objects_detail.h"
#include "platform/shared_objects.h"

namespace skelder::platform {
namespace {

constexpr int kAccessBits = O_ACCMODE | O_APPEND;
constexpr int kSafeFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

std::atomic<RenameFunction> gRename{&::renameat};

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

int OpenExisting(int folder, const std::string& path, int access, const char* routine) {
  const int fd = ::openat(folder, path.c_str(), (access & kAccessBits) | kSafeFlags);
  if (fd < 0) return OpenFailed(path, routine);
  return AcceptTrusted(fd, path, access, routine);
}

int CreateNew(int folder, const std::string& path, int access, const char* routine) {
  const int fd = ::openat(folder, path.c_str(), (access & kAccessBits) | O_CREAT | O_EXCL | kSafeFlags, kTrustedFileMode);
  if (fd < 0) {
    const int error = errno;
    if (error != EEXIST && error != ENOENT) ReportRefusal(routine, path, "cannot be created (" + ErrnoText(error) + ")");
    errno = error;
  }
  return fd;
}

// Why the open folder cannot be trusted; empty when it can. Others may add names to a sticky
// folder but not take or replace this user's own.
std::string FolderProblem(const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  static const uid_t kEffectiveUser = ::geteuid();
  if (st.st_uid != kEffectiveUser) return "owned by uid " + std::to_string(st.st_uid);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) return "writable by group or others";
  return {};
}

// A name for a temporary file beside `path`: its name, "." and six random letters or digits.
std::string TemporaryName(const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    static std::atomic<unsigned> counter{0};
    const unsigned mix = static_cast<unsigned>(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(mix >> (4 * i));
  }
  std::string name = path + ".";
  for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return name;
}

// Holds a temporary just made (see CreateHeldTemporary); -1 with errno when it cannot be held.
int Hold(int fd) {
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) return CloseKeepingErrno(fd, errno);
  return fd;
}

// A new temporary file beside `path` in `folder`, mode 0600, held; its name in *temp.
int CreateTemporary(int folder, const std::string& path, std::string* temp) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    *temp = TemporaryName(path);
    const int fd = ::openat(folder, temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | kSafeFlags, kTrustedFileMode);
    if (fd >= 0) {
      const int held = Hold(fd);
      if (held < 0) ::unlinkat(folder, temp->c_str(), 0);
      return held;
    }
    if (errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Removes the leftovers among the names in the folder at `dir` (relative to `folder`) that are
// `prefix` and six letters or digits.
void RemoveAbandonedAt(int folder, const std::string& dir, std::string_view prefix) {
  const int dir_fd = ::openat(folder, dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd < 0) return;
  DIR* listing = ::fdopendir(dir_fd);
  if (listing == nullptr) {
    ::close(dir_fd);
    return;
  }
  static const uid_t kEffectiveUser = ::geteuid();
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view tail = name.substr(prefix.size());
    if (!std::all_of(tail.begin(), tail.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
      continue;
    }
    const int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | kSafeFlags);
    if (fd < 0) continue;
    struct stat st {};
    // A writer holds its temporary until it ends; a lock taken here shows that none writes it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == kEffectiveUser &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(dir_fd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

// The temporaries of `name` in `folder` that killed writers left.
void RemoveAbandonedBeside(int folder, const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) {
    RemoveAbandonedAt(folder, ".", name + ".");
  } else {
    RemoveAbandonedAt(folder, slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1) + ".");
  }
}

}  // namespace

int OpenTrustedFile(const std::string& path, int access) { return OpenTrustedFileAt(AT_FDCWD, path, access); }

int CreateTrustedFile(const std::string& path, int access) { return CreateTrustedFileAt(AT_FDCWD, path, access); }

int OpenTrustedFileAt(int folder, const std::string& name, int access) {
  return OpenExisting(folder, name, access, "OpenTrustedFile");
}

int CreateTrustedFileAt(int folder, const std::string& name, int access) {
  return CreateNew(folder, name, access, "CreateTrustedFile");
}

int OpenOrCreateTrustedFolder(int parent, const std::string& name, bool* created) {
  if (created != nullptr) *created = false;
  constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(parent, name.c_str(), kFolderFlags);
  if (fd < 0 && errno == ENOENT) {
    if (::mkdirat(parent, name.c_str(), kTrustedFolderMode) == 0) {
      if (created != nullptr) *created = true;
    } else if (errno != EEXIST) {
      const int error = errno;
      ReportRefusal("OpenOrCreateTrustedFolder", name, "cannot be created (" + ErrnoText(error) + ")");
      errno = error;
      return -1;
    }
    fd = ::openat(parent, name.c_str(), kFolderFlags);
  }
  if (fd < 0) {
    const int error = errno;
    if (error == ELOOP || error == ENOTDIR) {
      ReportRefusal("OpenOrCreateTrustedFolder", name, error == ELOOP ? "a symbolic link" : "not a directory");
    } else if (error != ENOENT) {
      ReportRefusal("OpenOrCreateTrustedFolder", name, "cannot be opened (" + ErrnoText(error) + ")");
    }
    errno = error;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return CloseKeepingErrno(fd, errno);
  const std::string problem = FolderProblem(st);
  if (!problem.empty()) {
    ReportRefusal("OpenOrCreateTrustedFolder", name, problem);
    return CloseKeepingErrno(fd, EPERM);
  }
  return fd;
}

int OpenOrCreateTrustedFile(const std::string& path, int access, bool* created) {
  if (created != nullptr) *created = false;
  // A file made or removed by another process between the two opens is tried again, a few times.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = OpenExisting(AT_FDCWD, path, access, "OpenOrCreateTrustedFile");
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = CreateNew(AT_FDCWD, path, access & ~O_TRUNC, "OpenOrCreateTrustedFile");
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

int OpenTrustedLog(const std::string& path, std::size_t bound) {
  const int fd = OpenOrCreateTrustedFile(path, O_WRONLY | O_APPEND);
  if (fd < 0) return fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) <= bound) return fd;
  // The log checked above is the one renamed, unless another process renamed it first (then
  // the rename finds none, or the new log that process began, which is small).
  ::close(fd);
  const std::string older = path + ".1";
  if (::rename(path.c_str(), older.c_str()) != 0 && errno != ENOENT) {
    ReportRefusal("OpenTrustedLog", path, "cannot be renamed to " + older + " (" + ErrnoText(errno) + ")",
                  "appended to");
  }
  return OpenOrCreateTrustedFile(path, O_WRONLY | O_APPEND);
}

bool AppendToTrustedLog(const std::string& path, std::string_view text, std::size_t bound) {
  const int fd = OpenTrustedLog(path, bound);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text);
  const int error = errno;
  ::close(fd);
  errno = error;
  return written;
}

bool ReadTrustedFile(const std::string& path, std::size_t limit, std::string* out) {
  return ReadTrustedFileAt(AT_FDCWD, path, limit, out);
}

bool ReadTrustedFileAt(int folder, const std::string& name, std::size_t limit, std::string* out) {
  out->clear();
  return ReadAndClose(OpenExisting(folder, name, O_RDONLY, "ReadTrustedFile"), limit, out);
}

bool ReplaceTrustedFile(const std::string& path, std::string_view content) {
  return ReplaceTrustedFileAt(AT_FDCWD, path, content);
}

namespace {

// One attempt of ReplaceTrustedFileAt; *again when another process took the temporary away before
// the rename (it found it before this one held it). With `held`, the new file's descriptor (still
// holding its lock) is kept there instead of closed.
bool ReplaceOnce(int folder, const std::string& name, std::string_view content, bool* again, int* held = nullptr) {
  std::string temp;
  const int fd = CreateTemporary(folder, name, &temp);
  if (fd < 0) {
    const int error = errno;
    ReportRefusal("ReplaceTrustedFile", name, "no temporary file beside it (" + ErrnoText(error) + ")");
    errno = error;
    return false;
  }
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  int error = errno;
  if (ok) NoteLastingWrite(LastingWrite::kFileReplace, name);
  if (ok && gRename.load()(folder, temp.c_str(), folder, name.c_str()) != 0) {
    ok = false;
    error = errno;
    *again = error == ENOENT;
  }
  if (ok && held != nullptr) {
    *held = fd;
    return true;
  }
  // Closed after the rename: until then the temporary is held (its text is on disk already).
  ::close(fd);
  if (!ok) {
    ::unlinkat(folder, temp.c_str(), 0);
    errno = error;
  }
  return ok;
}

}  // namespace

bool ReplaceTrustedFileAt(int folder, const std::string& name, std::string_view content) {
  RemoveAbandonedBeside(folder, name);
  bool again = false;
  if (ReplaceOnce(folder, name, content, &again)) return true;
  return again && ReplaceOnce(folder, name, content, &again);
}

int ReplaceHeldTrustedFileAt(int folder, const std::string& name, std::string_view content) {
  RemoveAbandonedBeside(folder, name);
  int held = -1;
  bool again = false;
  if (ReplaceOnce(folder, name, content, &again, &held)) return held;
  if (again && ReplaceOnce(folder, name, content, &again, &held)) return held;
  return -1;
}

int CreateHeldTemporary(std::string* pattern) {
  const int fd = ::mkostemp(pattern->data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, kTrustedFileMode) != 0) {
    const int error = errno;
    ::unlink(pattern->c_str());
    return CloseKeepingErrno(fd, error);
  }
  return fd;
}

void RemoveAbandonedTemporaries(const std::string& pattern) {
  constexpr std::string_view kMark = "XXXXXX";
  if (pattern.size() < kMark.size() || pattern.compare(pattern.size() - kMark.size(), kMark.size(), kMark) != 0) return;
  const std::string prefix_path = pattern.substr(0, pattern.size() - kMark.size());
  const std::size_t slash = prefix_path.rfind('/');
  if (slash == std::string::npos) {
    RemoveAbandonedAt(AT_FDCWD, ".", prefix_path);
  } else {
    RemoveAbandonedAt(AT_FDCWD, slash == 0 ? "/" : prefix_path.substr(0, slash), prefix_path.substr(slash + 1));
  }
}

RenameFunction SetRenameForTesting(RenameFunction rename) {
  return gRename.exchange(rename != nullptr ? rename : &::renameat);
}

bool ReadOwnedFile(const std::string& path, std::size_t limit, std::string* out) {
  out->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | kSafeFlags);
  if (fd < 0) {
    OpenFailed(path, "ReadOwnedFile");
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd, errno);
    return false;
  }
  static const uid_t kEffectiveUser = ::geteuid();
  std::string problem;
  if (!S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (st.st_nlink > 1) {
    problem = "has " + std::to_string(st.st_nlink) + " links";
  } else if (st.st_uid != kEffectiveUser && st.st_uid != 0) {
    problem = "owned by uid " + std::to_string(st.st_uid);
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem = "writable by group or others";
  }
  if (!problem.empty()) {
    ReportRefusal("ReadOwnedFile", path, problem);
    CloseKeepingErrno(fd, EPERM);
    return false;
  }
  return ReadAndClose(fd, limit, out);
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
