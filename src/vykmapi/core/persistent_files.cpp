#include "vykmapi/core/persistent_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/base/mapi_log.h"

namespace {

// Files larger than this are not parameter files the library wrote; they are not read.
constexpr std::size_t kMaxFileSize = 64 * 1024;

std::string Host(const char* path) { return skelder::platform::HostPath(path); }

// The adapter folder's name: the record's MAC text, hexadecimal digits only.
bool MacFolderName(const AdapterRecord* rec, const char** name) {
  const char* mac = rec->info.current_mac_addr;
  const std::size_t n = strnlen(mac, sizeof rec->info.current_mac_addr);
  if (n == 0 || n == sizeof rec->info.current_mac_addr) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isxdigit(static_cast<unsigned char>(mac[i])) == 0) return false;
  }
  *name = mac;
  return true;
}

bool Compose(char* out, const char* folder, const char* name) {
  const int n = std::snprintf(out, kPersistPathSize, "%s/%s", folder, name);
  return n > 0 && static_cast<std::size_t>(n) < kPersistPathSize;
}

// The shared folder the maker folder lies in; the system's own, so it is taken as it is.
constexpr const char* kSharedFolder = "/var/tmp";

// The folder `name` (its host path `path`, for the log) in the open folder `parent`: made 0700
// when missing, then used only when it is a directory of the effective user that nobody else can
// write into (or a sticky one), never through a link. Its descriptor, or -1 (logged).
int EnterFolder(int parent, const char* name, const char* path, int* error = nullptr) {
  bool created = false;
  const int fd = skelder::platform::OpenOrCreateTrustedFolder(parent, name, &created);
  if (error != nullptr) *error = errno;
  if (created) MapiDebugPrint(kLogInfo, "need to mkdir %s\n", path);
  if (fd >= 0) return fd;
  if (errno == EPERM || errno == ELOOP || errno == ENOTDIR) {
    MapiDebugPrint(kLogError, "%s is not a directory of this user that only it may write; not used\n", path);
  } else {
    MapiDebugPrint(kLogError, "Failed to create directory %s\n", path);
  }
  return -1;
}

}  // namespace

int OpenLibraryFolder(bool create, LibraryFolderFault* fault) {
  const auto failed = [&](const char* path, int error) {
    if (fault != nullptr) {
      fault->path = path;
      fault->error = error;
      fault->refused = error == EPERM || error == ELOOP || error == ENOTDIR;
    }
    return -1;
  };
  int fd = ::open(Host(kSharedFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (create) MapiDebugPrint(kLogError, "Failed to create directory %s\n", kMakerFolder);
    return failed(kSharedFolder, error);
  }
  const struct {
    const char* name;
    const char* path;
  } steps[] = {{kMakerFolder + std::strlen(kSharedFolder) + 1, kMakerFolder},
               {kLibraryFolder + std::strlen(kMakerFolder) + 1, kLibraryFolder}};
  for (const auto& step : steps) {
    int next = -1;
    int error = 0;
    if (create) {
      next = EnterFolder(fd, step.name, step.path, &error);
    } else {
      next = ::openat(fd, step.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      error = errno;
      struct stat st {};
      if (next >= 0 && (::fstat(next, &st) != 0 || st.st_uid != ::geteuid() ||
                        ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0))) {
        MapiDebugPrint(kLogError, "%s is not a directory of this user that only it may write; not used\n", step.path);
        ::close(next);
        next = -1;
        error = EPERM;
      }
    }
    ::close(fd);
    if (next < 0) return failed(step.path, error);
    fd = next;
  }
  return fd;
}

namespace {

// The adapter folder below the maker and library folders, each made when missing and checked,
// every step taken from the descriptor of the folder checked before it; its descriptor, or -1.
// `adapter_folder` receives its path (kPersistPathSize bytes).
int OpenAdapterFolder(const AdapterRecord* rec, char* adapter_folder) {
  const char* mac = nullptr;
  if (!MacFolderName(rec, &mac)) {
    MapiDebugPrint(kLogError, "PrepareFileToOpen: %s has no MAC address text\n", rec->service_name);
    return -1;
  }
  if (!Compose(adapter_folder, kLibraryFolder, mac)) return -1;
  const int library = OpenLibraryFolder(true);
  if (library < 0) return -1;
  const int fd = EnterFolder(library, mac, adapter_folder);
  ::close(library);
  return fd;
}

// The open adapter folder of one change, and the path of its file for the log.
class ParamFolder {
 public:
  ParamFolder(const AdapterRecord* rec, const char* file_name) {
    char adapter_folder[kPersistPathSize];
    fd_ = OpenAdapterFolder(rec, adapter_folder);
    if (fd_ >= 0 && !Compose(path_, adapter_folder, file_name)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ParamFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  ParamFolder(const ParamFolder&) = delete;
  ParamFolder& operator=(const ParamFolder&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const char* path() const { return path_; }

 private:
  int fd_ = -1;
  char path_[kPersistPathSize] = {};
};

// What reading a parameter file gave.
enum class Read { kText, kNone, kRefused, kFailed };

// Reads a parameter file whole: only a file of this user that only it may write, never through
// a link (kRefused otherwise), at most the size of any file the library writes.
Read ReadParamFile(const ParamFolder& folder, const char* name, std::string* text) {
  if (skelder::platform::ReadTrustedFileAt(folder.fd(), name, kMaxFileSize + 1, text)) {
    if (text->size() <= kMaxFileSize) return Read::kText;
    std::fputs("Reading error\n", stderr);
    return Read::kFailed;
  }
  const int error = errno;
  if (error == ENOENT) return Read::kNone;
  if (error == ELOOP || error == EPERM || error == EACCES || error == EISDIR) {
    MapiDebugPrint(kLogError, "%s is not a file of this user; not used\n", folder.path());
    errno = error;
    return Read::kRefused;
  }
  std::fputs("Reading error\n", stderr);
  errno = error;
  return Read::kFailed;
}

// Replaces the file's whole text; a failed write leaves the old text as it was.
bool Rewrite(const ParamFolder& folder, const char* name, std::string_view text) {
  if (skelder::platform::ReplaceTrustedFileAt(folder.fd(), name, text)) return true;
  std::fputs("Writing error\n", stderr);
  return false;
}

// A line's key is the text before its first "=", its value what follows up to the line end. The
// value of the first line whose key is exactly `key`; false when no line has it.
bool FindKeyLine(std::string_view text, std::string_view key, std::size_t* value_begin, std::size_t* value_end) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && line.substr(0, eq) == key) {
      *value_begin = pos + eq + 1;
      *value_end = end;
      return true;
    }
    pos = end + 1;
  }
  return false;
}

// "key=value\n", at most 255 characters; false when it would be longer.
bool KeyLine(const char* key, const char* value, std::string* line) {
  *line = std::string(key) + "=" + value + "\n";
  return line->size() < kPersistPathSize;
}

bool HoldsLineBreakOrEquals(const char* text) { return std::strpbrk(text, "\r\n=") != nullptr; }

std::int32_t FieldOf(const DCBX_CFG_PARAMS* cfg, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(cfg) + offset, sizeof v);
  return v;
}

void SetFieldOf(DCBX_CFG_PARAMS* cfg, std::size_t offset, std::int32_t v) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(cfg) + offset, &v, sizeof v);
}

}  // namespace

int FindDir(const char* path) {
  DIR* dir = ::opendir(Host(path).c_str());
  if (dir == nullptr) {
    MapiDebugPrint(kLogInfo, "FindDir: %s is not existing\n", path);
    return 0;
  }
  ::closedir(dir);
  return 1;
}

FolderListing::FolderListing(const char* parent) : parent_(parent) {
  if (skelder::platform::ScanDir(parent, &names_)) {
    std::sort(names_.begin(), names_.end());
    listed_ = true;
  } else {
    // No folder: none of its folders can be opened either.
    listed_ = errno == ENOENT || errno == ENOTDIR;
    names_.clear();
  }
}

int FolderListing::FindDir(const char* name) const {
  const std::string path = parent_ + "/" + name;
  if (listed_ && !std::binary_search(names_.begin(), names_.end(), std::string_view(name))) {
    MapiDebugPrint(kLogInfo, "FindDir: %s is not existing\n", path.c_str());
    return 0;
  }
  return ::FindDir(path.c_str());
}

int PrepareFileToOpen(const AdapterRecord* rec, const char* file_name, char* path) {
  ParamFolder folder(rec, file_name);
  if (!folder.ok()) return -1;
  std::snprintf(path, kPersistPathSize, "%s", folder.path());
  return 0;
}

namespace {

// The keys this process recorded in each advParam file since its last save, in order, by the
// file's path. A save reads the file, puts them in and replaces the file once, so that a command
// that records many keys leaves the old or the whole new text, and what another process wrote
// meanwhile stays.
struct RecordedKeys {
  std::string mac;  // the adapter folder's name
  std::vector<std::pair<std::string, std::string>> keys;
};
struct Recorded {
  std::mutex mutex;
  std::map<std::string, RecordedKeys> by_path;
};

Recorded& Pending() {
  static Recorded recorded;
  return recorded;
}

// The line of the key gets the value, or the key's line is appended.
void PutKey(std::string& text, const std::string& key, const std::string& value) {
  std::size_t begin = 0, end = 0;
  if (FindKeyLine(text, key, &begin, &end)) {
    text.replace(begin, end - begin, value);
    return;
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += key + "=" + value + "\n";
}

// The file's text with what is recorded for it (kText also when only records make it).
Read TextWithRecorded(const ParamFolder& folder, std::string* text) {
  Read read = ReadParamFile(folder, kAdvParamFile, text);
  if (read == Read::kRefused || read == Read::kFailed) return read;
  if (read == Read::kNone) text->clear();
  auto it = Pending().by_path.find(folder.path());
  if (it != Pending().by_path.end() && !it->second.keys.empty()) {
    for (const auto& [key, value] : it->second.keys) PutKey(*text, key, value);
    read = Read::kText;
  }
  return read;
}

// Writes what is recorded for the folder's advParam; the record is dropped either way.
bool Save(const ParamFolder& folder) {
  auto it = Pending().by_path.find(folder.path());
  if (it == Pending().by_path.end()) return true;
  const std::vector<std::pair<std::string, std::string>> keys = std::move(it->second.keys);
  Pending().by_path.erase(it);
  std::string text;
  const Read read = ReadParamFile(folder, kAdvParamFile, &text);
  if (read == Read::kRefused || read == Read::kFailed) {
    MapiDebugPrint(kLogError, "Failed to open %s, errno = %d\n", folder.path(), errno);
    return false;
  }
  if (read == Read::kNone) text.clear();
  const std::string before = text;
  for (const auto& [key, value] : keys) PutKey(text, key, value);
  if (read == Read::kText && text == before) return true;
  if (!Rewrite(folder, kAdvParamFile, text)) {
    MapiDebugPrint(kLogError, "Failed to open %s with write, errno = %d\n", folder.path(), errno);
    return false;
  }
  return true;
}

}  // namespace

int SetAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, const char* value) {
  if (key == nullptr || value == nullptr || key[0] == '\0' || HoldsLineBreakOrEquals(key) ||
      HoldsLineBreakOrEquals(value)) {
    MapiDebugPrint(kLogError, "SetAdvKeyInPersistentFile: a key or value that cannot be stored\n");
    return -1;
  }
  const ParamFolder folder(rec, kAdvParamFile);
  if (!folder.ok()) {
    MapiDebugPrint(kLogError, "Failed to create the path\n");
    return -1;
  }
  std::string line;
  if (!KeyLine(key, value, &line)) {
    MapiDebugPrint(kLogError, "SetAdvKeyInPersistentFile: the line of %s is too long\n", key);
    return -1;
  }
  std::string text;
  const Read read = ReadParamFile(folder, kAdvParamFile, &text);
  if (read == Read::kRefused || read == Read::kFailed) {
    MapiDebugPrint(kLogError, "Failed to open %s, errno = %d\n", folder.path(), errno);
    return -1;
  }
  std::lock_guard<std::mutex> guard(Pending().mutex);
  RecordedKeys& recorded = Pending().by_path[folder.path()];
  recorded.mac = rec->info.current_mac_addr;
  recorded.keys.emplace_back(key, value);
  return 0;
}

int SaveAdvParamFile(const AdapterRecord* rec) {
  const ParamFolder folder(rec, kAdvParamFile);
  if (!folder.ok()) return -1;
  std::lock_guard<std::mutex> guard(Pending().mutex);
  return Save(folder) ? 0 : -1;
}

int SaveAdvParamFiles() {
  std::lock_guard<std::mutex> guard(Pending().mutex);
  int result = 0;
  while (!Pending().by_path.empty()) {
    AdapterRecord rec{};
    std::snprintf(rec.info.current_mac_addr, sizeof rec.info.current_mac_addr, "%s",
                  Pending().by_path.begin()->second.mac.c_str());
    const ParamFolder folder(&rec, kAdvParamFile);
    if (!folder.ok() || folder.path() != Pending().by_path.begin()->first) {
      Pending().by_path.erase(Pending().by_path.begin());
      result = -1;
    } else if (!Save(folder)) {
      result = -1;
    }
  }
  return result;
}

int ReadAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, char* value, std::size_t size) {
  if (key == nullptr || value == nullptr || size == 0) return -1;
  const ParamFolder folder(rec, kAdvParamFile);
  if (!folder.ok()) return 1;
  std::string text;
  Read read;
  {
    // What this process recorded counts, also before it reaches the file.
    std::lock_guard<std::mutex> guard(Pending().mutex);
    read = TextWithRecorded(folder, &text);
  }
  if (read == Read::kFailed) return -1;
  if (read != Read::kText) {
    MapiDebugPrint(kLogInfo, "Failed to open %s, errno = %d\n", folder.path(), errno);
    return 1;
  }
  std::size_t begin = 0, end = 0;
  if (!FindKeyLine(text, key, &begin, &end) || begin == end) return 1;
  const std::size_t n = std::min(end - begin, size - 1);
  std::memcpy(value, text.data() + begin, n);
  value[n] = '\0';
  return 0;
}

int LookupAdvKeyInPersistentFile(const AdapterRecord*, const char*, char*) { return 1; }

int SetDcbxCfgInfoToPersistentFile(const AdapterRecord* rec, const DCBX_CFG_PARAMS* cfg) {
  if (cfg == nullptr) return -1;
  const ParamFolder folder(rec, kDcbxParamFile);
  if (!folder.ok()) {
    MapiDebugPrint(kLogError, "Failed to create the path\n");
    return -1;
  }
  std::string text;
  for (std::size_t i = 0; i < kDcbxKeyCount; ++i) {
    const DcbxKeyRow& row = DcbxKeyTable[i];
    text += row.key;
    text += '=';
    text += std::to_string(FieldOf(cfg, row.offset));
    text += '\n';
  }
  if (!Rewrite(folder, kDcbxParamFile, text)) {
    MapiDebugPrint(kLogError, "Failed to open/create %s, errno = %d, error = %s\n", folder.path(), errno,
                   std::strerror(errno));
    return -1;
  }
  return 0;
}

int GetDcbxCfgInfoFromPersistentFile(const AdapterRecord* rec, DCBX_CFG_PARAMS* cfg) {
  if (cfg == nullptr) return -1;
  const ParamFolder folder(rec, kDcbxParamFile);
  if (!folder.ok()) return -1;
  std::string text;
  if (ReadParamFile(folder, kDcbxParamFile, &text) != Read::kText) {
    MapiDebugPrint(kLogError, "Failed to open %s, errno = %d, error = %s\n", folder.path(), errno,
                   std::strerror(errno));
    return -1;
  }
  if (text.empty()) {
    MapiDebugPrint(kLogError, "GetDcbxCfgInfoFromPersistentFile: empty file\n");
    return -1;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    for (std::size_t i = 0; i < kDcbxKeyCount; ++i) {
      if (key == DcbxKeyTable[i].key) {
        SetFieldOf(cfg, DcbxKeyTable[i].offset,
                   static_cast<std::int32_t>(std::strtol(line.c_str() + eq + 1, nullptr, 10)));
        break;
      }
    }
  }
  return 0;
}
