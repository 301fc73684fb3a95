#include "vykmapi/host/scanned_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/base/mapi_log.h"

namespace {

constexpr std::size_t kTextSize = 256;
constexpr std::size_t kPassFiles = 256;
// The buffer a file read in pieces goes through.
constexpr std::size_t kPieceBytes = 4096;

// A folder's names as a walk visits them: from the last to the first, without "." and "..".
using Names = std::shared_ptr<const std::vector<std::string>>;

// A host file as a pass read it: its content up to `limit` bytes, or (null) the error of the read;
// or a file only opened so far (ScannedHostFileOpens): its descriptor and status size, kept for
// its first reader.
struct ScannedFile {
  ScannedText content;
  int error = 0;
  std::size_t limit = 0;
  int opened = -1;
  off_t size = 0;
};

// The folders whose files a pass opens from a descriptor of the folder it holds, by their names
// below it: the path of the folder itself is walked once a pass instead of once a file (the PCI
// functions' files: five a function; the storage class entries' files: a few an entry).
constexpr std::string_view kHeldFolders[] = {"/sys/bus/pci/devices/", "/sys/class/iscsi_host/", "/sys/class/fc_host/",
                                             "/sys/class/uio/"};
constexpr std::size_t kHeldFolderCount = std::size(kHeldFolders);

// A held folder: its host path (without the last slash) and descriptor, once a pass has tried to
// open it (-1 when it could not: its files are opened by their whole paths then).
struct HeldFolder {
  bool tried = false;
  unsigned root_generation = 0;
  std::string host_path;
  int fd = -1;
};

// What one pass of the search has read from the host: each folder's names and each file's text;
// none when it could not be read.
struct PassCache {
  std::unordered_map<std::string, Names> folders;
  std::unordered_map<std::string, ScannedFile> files;
  // Whether "<folder>/<name>" was an entry, for the entries looked for in folders the pass has
  // not listed.
  std::unordered_map<std::string, bool> entries;
  std::vector<std::string> reads;
  HeldFolder held[kHeldFolderCount];
  std::vector<std::unique_ptr<PassKeptDatum>> kept;
};

PassCache* g_pass = nullptr;
int g_pass_depth = 0;
bool g_passes_on = true;
std::vector<std::string> g_last_reads;

Names ReadEntries(const char* dir) {
  std::vector<std::string> sorted;
  if (!skelder::platform::ScanDir(dir, &sorted)) return nullptr;
  auto names = std::make_shared<std::vector<std::string>>();
  names->reserve(sorted.size());
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    if (*it != "." && *it != "..") names->push_back(std::move(*it));
  }
  return names;
}

// The folder's names for a walk; null when it cannot be read. Within a pass each folder is read
// once.
Names Entries(const char* dir) {
  if (g_pass == nullptr) return ReadEntries(dir);
  auto it = g_pass->folders.find(dir);
  if (it == g_pass->folders.end()) {
    g_pass->reads.emplace_back(dir);
    it = g_pass->folders.emplace(dir, ReadEntries(dir)).first;
  }
  return it->second;
}

constexpr std::size_t kLineRoom = kTextSize * 4 - 1;

// The held folder's descriptor, opened on the pass's first use (again when the host root moved);
// -1 when it cannot be opened.
int HeldFolderDescriptor(HeldFolder* folder, std::string_view path) {
  const unsigned generation = skelder::platform::HostRootGeneration();
  if (folder->tried && folder->root_generation == generation) return folder->fd;
  if (folder->fd >= 0) ::close(folder->fd);
  path.remove_suffix(1);
  folder->tried = true;
  folder->root_generation = generation;
  folder->host_path = skelder::platform::HostPath(path);
  folder->fd = skelder::platform::OpenHostFolder(folder->host_path);
  return folder->fd;
}

// OpenHostFile of a host file; within a pass a file of a held folder is opened from the folder.
int OpenFile(const std::string& path, off_t* size) {
  if (g_pass != nullptr) {
    for (std::size_t i = 0; i < kHeldFolderCount; ++i) {
      const std::string_view folder = kHeldFolders[i];
      if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
      const char* name = path.c_str() + folder.size();
      if (name[0] == '/') break;
      HeldFolder* held = &g_pass->held[i];
      if (HeldFolderDescriptor(held, folder) < 0) break;
      return skelder::platform::OpenHostFileAt(held->fd, held->host_path, name, size);
    }
  }
  return skelder::platform::OpenHostFile(skelder::platform::HostPath(path), size);
}

// The file's text up to `limit` bytes; null with errno set when it cannot be read.
ScannedText ReadText(const std::string& path, std::size_t limit) {
  std::string content;
  off_t size = 0;
  const int fd = OpenFile(path, &size);
  if (fd < 0 || !skelder::platform::ReadOpenedHostFile(fd, size, limit, &content)) return nullptr;
  return std::make_shared<const std::string>(std::move(content));
}

// The file read up to `limit`: from the descriptor its open check kept, else opened now.
ScannedFile ReadWholeFile(const std::string& path, std::size_t limit, const ScannedFile* checked) {
  ScannedFile file;
  file.limit = limit;
  if (checked != nullptr && checked->opened >= 0) {
    std::string content;
    if (skelder::platform::ReadOpenedHostFile(checked->opened, checked->size, limit, &content)) {
      file.content = std::make_shared<const std::string>(std::move(content));
    }
  } else {
    file.content = ReadText(path, limit);
  }
  if (file.content == nullptr) file.error = errno;
  return file;
}

}  // namespace

void ReadFileContent(const char* dir, const char* file, char* buffer, std::uint32_t size) {
  // "<dir>/<file>", joined without the formatter (storage children read thousands).
  char path[kTextSize];
  const std::size_t dir_length = std::strlen(dir);
  const std::size_t file_length = std::strlen(file);
  if (dir_length + 1 + file_length >= sizeof path || size < 2) return;
  std::memcpy(path, dir, dir_length);
  path[dir_length] = '/';
  std::memcpy(path + dir_length + 1, file, file_length + 1);
  MapiDebugPrint(kLogInfo, "ReadFileContent: file_name = %s\n", path);
  char first[kLineRoom + 1];
  if (!ReadScannedHostLine(path, first, sizeof first)) return;
  // What a read of at most `room` characters of the line gives.
  std::string_view line(first, std::strlen(first));
  line = line.substr(0, std::min<std::size_t>(size - 2, kLineRoom));
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
}

void OpenHostScanPass() {
  if (!g_passes_on || g_pass_depth++ != 0) return;
  g_pass = new PassCache;
  // Room for the files of a large host without growing the table on the way (the PCI functions'
  // own files are kept by the scan as what it made of them, not here; a host with storage reads
  // some hundred class files).
  g_pass->files.reserve(kPassFiles);
}

void CloseHostScanPass() {
  if (!g_passes_on || --g_pass_depth != 0) return;
  for (const auto& [path, file] : g_pass->files) {
    if (file.opened >= 0) ::close(file.opened);
  }
  for (const HeldFolder& folder : g_pass->held) {
    if (folder.fd >= 0) ::close(folder.fd);
  }
  g_last_reads = std::move(g_pass->reads);
  delete g_pass;
  g_pass = nullptr;
}

void SetHostScanPassesForTesting(bool on) { g_passes_on = on; }

namespace {

// What the open pass read of a host file, reading it now when it was not read yet (or was read
// with a smaller bound that may have cut it); null with errno set when it cannot be read.
const ScannedText& PassContent(const std::string& path, std::size_t limit) {
  // One look into the table: a file not met before gets its entry here and is read into it.
  const auto [it, first] = g_pass->files.try_emplace(path);
  ScannedFile& file = it->second;
  // A read with a smaller bound may have cut the file short: a larger bound reads it again.
  const bool cut = !first && file.limit < limit && file.content && file.content->size() >= file.limit;
  if (first || cut || file.opened >= 0) file = ReadWholeFile(path, limit, first ? nullptr : &file);
  if (!file.content) errno = file.error;
  return file.content;
}

}  // namespace

ScannedText ScannedHostText(const std::string& path, std::size_t limit) {
  if (g_pass == nullptr) return ReadText(path, limit);
  const ScannedText& content = PassContent(path, limit);
  // Read before with a larger bound: the part this bound reads.
  if (content != nullptr && content->size() > limit) return std::make_shared<const std::string>(*content, 0, limit);
  return content;
}

ScannedText ReadHostTextUnkept(const std::string& path, std::size_t limit) {
  if (g_pass != nullptr) {
    const auto it = g_pass->files.find(path);
    if (it != g_pass->files.end() && it->second.opened < 0) {
      const ScannedFile& file = it->second;
      const bool cut = file.content && file.limit < limit && file.content->size() >= file.limit;
      if (!cut) {
        if (file.content == nullptr) {
          errno = file.error;
          return nullptr;
        }
        if (file.content->size() > limit) return std::make_shared<const std::string>(*file.content, 0, limit);
        return file.content;
      }
    } else if (it != g_pass->files.end()) {
      return ScannedHostText(path, limit);  // opened by the pass, waiting for its first reader
    }
  }
  return ReadText(path, limit);
}

bool ReadHostTextInPieces(const std::string& path, std::size_t limit,
                          const std::function<void(std::string_view)>& take) {
  if (g_pass != nullptr && g_pass->files.find(path) != g_pass->files.end()) {
    const ScannedText content = ReadHostTextUnkept(path, limit);
    if (content == nullptr) return false;
    if (!content->empty()) take(*content);
    return true;
  }
  off_t size = 0;
  const int fd = OpenFile(path, &size);
  if (fd < 0) return false;
  // As ReadOpenedHostFile reads: to the end, or to the status's size when the file gave one
  // (the reads that bring exactly that size have the whole file), never past the bound.
  const std::size_t whole = size > 0 ? static_cast<std::size_t>(size) : 0;
  char piece[kPieceBytes];
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, piece, std::min(sizeof piece, limit - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    take(std::string_view(piece, static_cast<std::size_t>(n)));
    if (got == whole) break;
  }
  ::close(fd);
  return true;
}

bool ReadScannedHostFile(const std::string& path, std::size_t limit, std::string* out) {
  out->clear();
  if (g_pass == nullptr) return skelder::platform::ReadHostFile(skelder::platform::HostPath(path), limit, out);
  const ScannedText& content = PassContent(path, limit);
  if (content == nullptr) return false;
  out->assign(*content, 0, limit);
  return true;
}

bool NextTextLine(std::string_view* text, char* line, std::size_t size) {
  if (size < 2 || text->empty()) return false;
  // What fgets gives: up to size - 1 characters, through the first line end.
  std::size_t n = std::min(text->size(), size - 1);
  if (const void* end = std::memchr(text->data(), '\n', n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(end) - text->data()) + 1;
  }
  std::memcpy(line, text->data(), n);
  line[n] = '\0';
  text->remove_prefix(n);
  return true;
}

bool ReadScannedHostLine(const std::string& path, char* line, std::size_t size) {
  if (size < 2) return false;
  const ScannedText content = ScannedHostText(path);
  if (content == nullptr) return false;
  std::string_view text(*content);
  return NextTextLine(&text, line, size);
}

ScannedNames ScannedFolder(const char* dir) { return Entries(dir); }

bool ScannedFolderNames(const char* dir, std::vector<std::string>* names) {
  Names found = Entries(dir);
  if (found == nullptr) {
    names->clear();
    return false;
  }
  *names = *found;
  return true;
}

bool ScannedHostFileOpens(const std::string& path) {
  if (g_pass != nullptr) {
    const auto it = g_pass->files.find(path);
    if (it != g_pass->files.end()) {
      if (it->second.opened >= 0 || it->second.content != nullptr) return true;
      errno = it->second.error;
      return false;
    }
  }
  off_t size = 0;
  const int fd = OpenFile(path, &size);
  if (fd < 0) {
    // Missing or refused for the rest of the pass.
    const int error = errno;
    if (g_pass != nullptr) g_pass->files.emplace(path, ScannedFile{nullptr, error, 0, -1, 0});
    errno = error;
    return false;
  }
  // Within a pass the open file waits for its first reader (or the pass's end).
  if (g_pass != nullptr) {
    g_pass->files.emplace(path, ScannedFile{nullptr, 0, 0, fd, size});
  } else {
    ::close(fd);
  }
  return true;
}

std::vector<std::string> LastHostScanPassReads() { return g_last_reads; }

PassKeptDatum* FindPassDatum(const std::type_info& type) {
  if (g_pass == nullptr) return nullptr;
  for (const auto& datum : g_pass->kept) {
    const PassKeptDatum& kept = *datum;
    if (typeid(kept) == type) return datum.get();
  }
  return nullptr;
}

PassKeptDatum* KeepInPass(std::unique_ptr<PassKeptDatum> datum) {
  if (g_pass == nullptr) return nullptr;
  g_pass->kept.push_back(std::move(datum));
  return g_pass->kept.back().get();
}

namespace {

bool Listed(const Names& names, std::string_view name) {
  return names != nullptr && std::find(names->begin(), names->end(), name) != names->end();
}

// Whether a read of the file found it: read or opened, or refused for another reason than a
// missing entry.
bool FoundByRead(const ScannedFile& file) {
  return file.content != nullptr || file.opened >= 0 || (file.error != ENOENT && file.error != ENOTDIR);
}

}  // namespace

int FileFoundInDir(const char* dir, const char* name) {
  // A folder's names hold no such name.
  const std::string_view entry(name);
  if (entry.empty() || entry == "." || entry == ".." || entry.find('/') != std::string_view::npos) return 0;
  const std::string path = std::string(dir) + "/" + name;
  if (g_pass == nullptr) return skelder::platform::HostEntryExists(path.c_str()) ? 1 : 0;
  // Within a pass the answer is what the pass has seen of the folder or the file, else the
  // entry's status, kept for the rest of the pass.
  if (const auto folder = g_pass->folders.find(dir); folder != g_pass->folders.end()) {
    return Listed(folder->second, entry) ? 1 : 0;
  }
  if (const auto file = g_pass->files.find(path); file != g_pass->files.end()) return FoundByRead(file->second) ? 1 : 0;
  const auto [it, first] = g_pass->entries.try_emplace(path, false);
  if (first) it->second = skelder::platform::HostEntryExists(path.c_str());
  return it->second ? 1 : 0;
}

void GetFileList(const char* dir) {
  Names names = Entries(dir);
  if (names == nullptr) return;
  for (const std::string& n : *names) MapiDebugPrint(kLogInfo, "GetFileList: %s/%s\n", dir, n.c_str());
}
