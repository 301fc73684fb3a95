#include "cli/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "cli/cmd_status.h"
#include "objects/base/compare_no_case.h"
#include "objects/utility/key_value_file.h"
#include "platform/host_path.h"
#include "platform/lasting_writes.h"
#include "platform/shared_objects.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

// A key and value are written only when the reader gives exactly them back from the line: a
// key holding a blank, tab, "=", CR or LF, a key that makes the line a comment, or a value
// holding CR, LF, white space or "#" would be read back cut or not at all. A NUL byte would end
// the reader's line.
bool ReadsBack(const std::string& key, const std::string& value) {
  if (key.empty() || key.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos ||
      value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return false;
  }
  const std::string line = key + "=" + value;
  std::string_view lineKey;
  std::string_view lineValue;
  return objects::ParseKeyValueLine(line, '=', lineKey, lineValue) && lineKey == key && lineValue == value;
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

// Puts the content in place of the file at `path`; on failure the old file is as it was.
std::uint32_t ReplaceFile(const std::string& path, const std::string& content, const char* failure) {
  if (platform::ReplaceTrustedFile(path, content)) return kCmdSuccess;
  TraceLevel(kTraceDebug, "%s", failure);
  return kCmdFileError;
}

// The line of a change; false when the reader would not give the key and value back whole.
bool ChangeLine(const std::string& key, const std::string& value, std::string& line) {
  if (!ReadsBack(key, value) || key.size() + 1 + value.size() > kMaxStagedLine) return false;
  line = key + "=" + value + "\n";
  return true;
}

// The content with every change made; false (traced under the routine's name) when a change is
// refused or the content would grow longer than the reader takes.
bool WithChanges(std::string& content, const KeyValues& changes, const char* routine) {
  for (const auto& [key, value] : changes) {
    std::string line;
    if (!ChangeLine(key, value, line)) {
      TraceLevel(kTraceDebug, "FileOps::%s: key or value refused (key=%s)", routine, key.c_str());
      return false;
    }
    content = WithKeyLine(content, key, line);
  }
  if (content.size() > objects::kMaxKeyValueFileBytes) {
    TraceLevel(kTraceDebug, "FileOps::%s: file longer than its reader takes", routine);
    return false;
  }
  return true;
}

// The changes made over the staged file (a missing or planted one gives an empty start), put in
// place in one replacement.
std::uint32_t UpdateFile(const std::string& file, const KeyValues& changes, std::string* written,
                         const char* routine) {
  const std::string path = platform::HostPath(file);
  std::string content;
  const int readError = FileOps::ReadStagedFile(file, content);
  if (readError != 0 && readError != ENOENT) {
    TraceLevel(kTraceDebug, "FileOps::%s: File open failed in read mode", routine);
    return kCmdFileError;
  }
  if (!WithChanges(content, changes, routine)) return kCmdFileError;
  std::string failure = std::string("FileOps::") + routine + ": temp file open failed";
  if (readError == ENOENT) {
    TraceLevel(kTraceDebug, "FileOps::%s: File open failed in read mode, creating it", routine);
    failure = std::string("FileOps::") + routine + ": File open failed in write mode";
  }
  const std::uint32_t status = ReplaceFile(path, content, failure.c_str());
  if (status == kCmdSuccess && written != nullptr) *written = content;
  return status;
}

}  // namespace

std::uint32_t FileOps::UpdateKeyValueInFile(const std::string& file, const std::string& key,
                                            const std::string& value) {
  TraceLevel(kTraceInformation, "FileOps::UpdateKeyValueInFile: Entered");
  TraceLevel(kTraceInformation, "FileOps::UpdateKeyValueInFile: sKey=%s", key.c_str());
  const std::uint32_t status = UpdateFile(file, {{key, value}}, nullptr, "UpdateKeyValueInFile");
  if (status == kCmdSuccess) TraceLevel(kTraceInformation, "FileOps::UpdateKeyValueInFile: Exiting");
  return status;
}

std::uint32_t FileOps::UpdateKeyValuesInFile(const std::string& file, const KeyValues& changes,
                                             std::string* written) {
  TraceLevel(kTraceInformation, "FileOps::UpdateKeyValuesInFile: Entered, %zu keys", changes.size());
  if (changes.empty()) return kCmdSuccess;
  return UpdateFile(file, changes, written, "UpdateKeyValuesInFile");
}

std::uint32_t FileOps::WriteKeyValueFile(const std::string& file, const KeyValues& entries,
                                         const KeyValues& changes, std::string* written) {
  TraceLevel(kTraceInformation, "FileOps::WriteKeyValueFile: Entered, %zu keys", entries.size());
  std::string content;
  for (const auto& [key, value] : entries) {
    std::string line;
    if (!ChangeLine(key, value, line)) {
      TraceLevel(kTraceDebug, "FileOps::WriteKeyValueFile: key or value refused (key=%s)", key.c_str());
      return kCmdFileError;
    }
    content += line;
  }
  if (!WithChanges(content, changes, "WriteKeyValueFile")) return kCmdFileError;
  const std::uint32_t status =
      ReplaceFile(platform::HostPath(file), content, "FileOps::WriteKeyValueFile: File open failed in write mode");
  if (status == kCmdSuccess && written != nullptr) *written = content;
  return status;
}

bool FileOps::HoldsLine(const std::string& key, const std::string& value) {
  std::string line;
  return ChangeLine(key, value, line);
}

bool FileOps::ContentWithChanges(std::string& content, const KeyValues& changes) {
  std::string changed = content;
  if (!WithChanges(changed, changes, "ContentWithChanges")) return false;
  content = std::move(changed);
  return true;
}

int FileOps::ReadStagedFile(const std::string& file, std::string& content) {
  // A planted object (a link, a file of another user or writable by others, a folder, a FIFO)
  // counts as no file: it is replaced and none of its bytes is copied.
  if (platform::ReadTrustedFile(platform::HostPath(file), objects::kMaxKeyValueFileBytes + 1, &content)) {
    if (content.size() <= objects::kMaxKeyValueFileBytes) return 0;
    content.clear();
    return EFBIG;
  }
  const int error = errno;
  content.clear();
  if (error == ENOENT || error == ELOOP || error == EPERM) return ENOENT;
  return error;
}

int FileOps::IsFilePresent(const std::string& path) {
  TraceLevel(kTraceInformation, "FileOps::IsFilePresent: Entered for file=%s", path.c_str());
  // Present means a staged file the reader would accept; a planted object counts as absent
  // (the refusal is traced).
  const int fd = platform::OpenTrustedFile(platform::HostPath(path), O_RDONLY);
  if (fd < 0) {
    TraceLevel(kTraceDebug, "FileOps::IsFilePresent: File not present");
    return 0;
  }
  ::close(fd);
  TraceLevel(kTraceDebug, "FileOps::IsFilePresent: %s file present", path.c_str());
  return 1;
}

std::uint32_t FileOps::RemoveFile(const std::string& path) {
  const std::string host = platform::HostPath(path);
  // The temporaries that writers of the file cut short left beside it go with it; one a live
  // writer holds stays.
  platform::RemoveAbandonedTemporaries(host + ".XXXXXX");
  struct stat st {};
  if (::lstat(host.c_str(), &st) == 0) platform::NoteLastingWrite(platform::LastingWrite::kFileReplace, host);
  if (::unlink(host.c_str()) == 0) return kCmdSuccess;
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
