#include "cli/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "cli/cmd_status.h"
#include "objects/compare_no_case.h"
#include "objects/key_value_file.h"
#include "platform/host_path.h"
#include "platform/sys.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

// The reader takes lines of up to 1,022 characters whole; a longer line would be read back cut.
constexpr std::size_t kMaxLineLength = 1022;

RenameFunction gRename = &std::rename;

bool HoldsForbidden(const std::string& text) {
  return text.find_first_of(std::string_view("\r\n=#\0", 5)) != std::string::npos;
}

// Reads the regular file at a host path without following a symbolic link: 0, or the errno of
// the failure (ENOENT: there is no file yet).
int ReadRegularFile(const std::string& file, std::string& content) {
  const int fd = platform::Open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
  }
  char buffer[4096];
  while (error == 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return error;
}

// The file with every line of the key replaced by the new line, or the new line appended.
std::string WithKeyLine(const std::string& old, const std::string& key, const std::string& newLine) {
  std::string out;
  bool replaced = false;
  std::size_t start = 0;
  while (start < old.size()) {
    std::size_t end = old.find('\n', start);
    end = end == std::string::npos ? old.size() : end + 1;
    const std::string_view line(old.data() + start, end - start);
    std::string_view lineKey;
    std::string_view lineValue;
    if (objects::ParseKeyValueLine(line, '=', lineKey, lineValue) &&
        objects::CompareNoCase(std::string(lineKey), key.c_str()) == 0) {
      out += newLine;
      replaced = true;
    } else {
      out += line;
    }
    start = end;
  }
  if (!replaced) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += newLine;
  }
  return out;
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the content to a new file (mode 0600) in the folder of `path` and renames it over
// `path`. On any failure the new file is removed and `path` is as it was.
std::uint32_t ReplaceFile(const std::string& path, const std::string& content, const char* openFailure) {
  std::string temp = path + "_tmpXXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    TraceLevel(kTraceDebug, "%s", openFailure);
    return kCmdFileError;
  }
  const bool written = WriteAll(fd, content);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    TraceLevel(kTraceDebug, "FileOps::UpdateKeyValueInFile: temp file write failed");
    return kCmdFileError;
  }
  if (gRename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    TraceLevel(kTraceDebug, "FileOps::UpdateKeyValueInFile: rename file failed");
    return kCmdFileError;
  }
  return kCmdSuccess;
}

}  // namespace

RenameFunction SetRenameFunction(RenameFunction rename) {
  const RenameFunction previous = gRename;
  gRename = rename != nullptr ? rename : &std::rename;
  return previous;
}

std::uint32_t FileOps::UpdateKeyValueInFile(const std::string& file, const std::string& key,
                                            const std::string& value) {
  TraceLevel(kTraceInformation, "FileOps::UpdateKeyValueInFile: Entered");
  // Values are not traced: some staged values are secrets.
  TraceLevel(kTraceInformation, "FileOps::UpdateKeyValueInFile: sKey=%s", key.c_str());
  if (key.empty() || HoldsForbidden(key) || HoldsForbidden(value) ||
      key.size() + 1 + value.size() > kMaxLineLength) {
    TraceLevel(kTraceDebug, "FileOps::UpdateKeyValueInFile: key or value refused");
    return kCmdFileError;
  }
  const std::string newLine = key + "=" + value + "\n";
  const std::string path = platform::HostPath(file);

  std::string old;
  const int readError = ReadRegularFile(file, old);
  std::uint32_t status;
  if (readError == ENOENT) {
    TraceLevel(kTraceDebug, "FileOps::UpdateKeyValueInFile: File open failed in read mode, creating it");
    status = ReplaceFile(path, newLine, "FileOps::UpdateKeyValueInFile: File open failed in write mode");
  } else if (readError != 0) {
    TraceLevel(kTraceDebug, "FileOps::UpdateKeyValueInFile: File open failed in read mode");
    return kCmdFileError;
  } else {
    status = ReplaceFile(path, WithKeyLine(old, key, newLine),
                         "FileOps::UpdateKeyValueInFile: temp file open failed");
  }
  if (status == kCmdSuccess) TraceLevel(kTraceInformation, "FileOps::UpdateKeyValueInFile: Exiting");
  return status;
}

int FileOps::IsFilePresent(const std::string& path) {
  TraceLevel(kTraceInformation, "FileOps::IsFilePresent: Entered for file=%s", path.c_str());
  struct stat st {};
  if (::lstat(platform::HostPath(path).c_str(), &st) != 0) {
    TraceLevel(kTraceDebug, "FileOps::IsFilePresent: File not present");
    return 0;
  }
  if (!S_ISREG(st.st_mode)) return 0;
  TraceLevel(kTraceDebug, "FileOps::IsFilePresent: %s file present", path.c_str());
  return 1;
}

std::uint32_t FileOps::RemoveFile(const std::string& path) {
  if (::unlink(platform::HostPath(path).c_str()) == 0) return kCmdSuccess;
  TraceLevel(kTraceDebug, "FileOps::UpdateKeyValueInFile: remove file failed");
  return kCmdFileError;
}

std::uint32_t MakeStagedFilePath(const std::string& prefix, const std::string& identifier, std::string& path) {
  path.clear();
  if (identifier.empty()) return kCmdInvalidParam;
  for (char c : identifier) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '_' || c == '-' || c == '.' || c == ':';
    if (!allowed) return kCmdInvalidParam;
  }
  path = "/tmp/" + prefix + "_" + identifier;
  return kCmdSuccess;
}

}  // namespace skelder::cli
