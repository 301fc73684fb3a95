#include "storage/user_count.h"

#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/shared_objects.h"
#include "storage/settings.h"

namespace skelder::storage {
namespace {

// The most of one process's maps file that is read (a process with tens of thousands of
// mappings stays below it).
constexpr std::size_t kMaxMapsBytes = 16 * 1024 * 1024;

bool IsPid(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
  }
  return true;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The device and inode of a maps line ("start-end perms offset major:minor inode path"): false
// when the line does not hold them. Read field by field, as the line is read for every mapping
// of every process.
bool MappedFile(const char* line, unsigned* major_no, unsigned* minor_no, unsigned long long* inode) {
  const char* p = line;
  for (int field = 0; field < 3; ++field) {
    while (Blank(*p)) ++p;
    if (*p == '\0') return false;
    while (*p != '\0' && !Blank(*p)) ++p;
  }
  char* end = nullptr;
  const unsigned long ma = std::strtoul(p, &end, 16);
  if (end == p || *end != ':') return false;
  p = end + 1;
  const unsigned long mi = std::strtoul(p, &end, 16);
  if (end == p) return false;
  p = end;
  const unsigned long long ino = std::strtoull(p, &end, 10);
  if (end == p) return false;
  *major_no = static_cast<unsigned>(ma);
  *minor_no = static_cast<unsigned>(mi);
  *inode = ino;
  return true;
}

// The kernel's question about one mapping of a process, asked on the process's open maps list:
// the mapping holding an address (or the first file mapping at or after it), with the device
// numbers and inode its line of the list shows. A kernel without the question, or a file that is
// no such list, refuses it.
struct MappingQuery {
  std::uint64_t size;
  std::uint64_t query_flags;
  std::uint64_t query_addr;
  std::uint64_t vma_start;
  std::uint64_t vma_end;
  std::uint64_t vma_flags;
  std::uint64_t vma_page_size;
  std::uint64_t vma_offset;
  std::uint64_t inode;
  std::uint32_t dev_major;
  std::uint32_t dev_minor;
  std::uint32_t vma_name_size;
  std::uint32_t build_id_size;
  std::uint64_t vma_name_addr;
  std::uint64_t build_id_addr;
};
static_assert(sizeof(MappingQuery) == 104);
constexpr unsigned long kQueryMapping = _IOWR('f', 17, MappingQuery);
// Flags of the question: the mapping at the address or else the next one; file mappings only.
constexpr std::uint64_t kCoveringOrNext = 0x10;
constexpr std::uint64_t kFileBacked = 0x20;
// The most file mappings of one process asked one by one; a process with more has its list read
// (with the list's own bound).
constexpr std::size_t kMaxMappingsAsked = 64 * 1024;

bool SameFile(const MappingQuery& query, unsigned major_no, unsigned minor_no, unsigned long long inode) {
  return query.inode == inode && inode != 0 && query.dev_major == major_no && query.dev_minor == minor_no;
}

// Whether the list open at `fd` says the file lies at `address`: then the list has the file's
// line and the process counts without its list being read. Any other answer (another file, no
// file, no mapping there, a refused question) says nothing.
bool FileAt(int fd, const void* address, unsigned major_no, unsigned minor_no, unsigned long long inode) {
  MappingQuery query{};
  query.size = sizeof query;
  query.query_addr = reinterpret_cast<std::uintptr_t>(address);
  if (::ioctl(fd, kQueryMapping, &query) != 0) return false;
  return SameFile(query, major_no, minor_no, inode);
}

// What the kernel tells of a process's file mappings, asked one mapping after the other from the
// lowest address on the list open at `fd`: the same mappings, devices and inodes as the lines of
// the list, without the list's text (each line's path) being made.
enum class Asked { kMapsTheFile, kMapsItNot, kUnanswered };

Asked AskFileMappings(int fd, unsigned major_no, unsigned minor_no, unsigned long long inode) {
  std::uint64_t from = 0;
  for (std::size_t asked = 0; asked < kMaxMappingsAsked; ++asked) {
    MappingQuery query{};
    query.size = sizeof query;
    query.query_flags = kCoveringOrNext | kFileBacked;
    query.query_addr = from;
    if (::ioctl(fd, kQueryMapping, &query) != 0) {
      // "No mapping there" ends the mappings of a list that has answered before; as the first
      // answer it proves nothing (a process always maps its program), and the list is read.
      return errno == ENOENT && asked > 0 ? Asked::kMapsItNot : Asked::kUnanswered;
    }
    if (SameFile(query, major_no, minor_no, inode)) return Asked::kMapsTheFile;
    // An answer that does not move past the address asked is no answer the list can be trusted for.
    if (query.vma_end <= from) return Asked::kUnanswered;
    from = query.vma_end;
  }
  return Asked::kUnanswered;
}

// Whether one maps file (lines "start-end perms offset major:minor inode path") maps the file.
// `maps` is the file's name below the table's folder `table` (a descriptor of `table_path`);
// `content` holds the file's copy between calls (one buffer for every process); `inode_text` is
// the inode in decimal, as the kernel writes it on every line that maps the file: a list without
// those digits maps nothing of it and is not parsed. `own_mapping`: where this process maps the
// file, when the list is this process's own (null otherwise). The list is read only when the
// kernel does not answer for its mappings.
bool MapsFile(int table, const std::string& table_path, const char* maps, unsigned major_no, unsigned minor_no,
              unsigned long long inode, std::string_view inode_text, const void* own_mapping, std::string& content) {
  off_t size = 0;
  const int fd = platform::OpenHostFileAt(table, table_path, maps, &size);
  if (fd < 0) return false;
  if (own_mapping != nullptr && FileAt(fd, own_mapping, major_no, minor_no, inode)) {
    ::close(fd);
    return true;
  }
  const Asked asked = AskFileMappings(fd, major_no, minor_no, inode);
  if (asked != Asked::kUnanswered) {
    ::close(fd);
    return asked == Asked::kMapsTheFile;
  }
  if (!platform::ReadOpenedHostFile(fd, size, kMaxMapsBytes, &content)) return false;
  if (content.find(inode_text) == std::string::npos) return false;
  // Each line is parsed where it lies, its newline made the end of its text.
  char* line = content.data();
  char* const end = line + content.size();
  while (line < end) {
    char* newline = static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (newline != nullptr) *newline = '\0';
    unsigned ma = 0;
    unsigned mi = 0;
    unsigned long long ino = 0;
    if (MappedFile(line, &ma, &mi, &ino) && ino == inode && ino != 0 && ma == major_no && mi == minor_no) return true;
    if (newline == nullptr) break;
    line = newline + 1;
  }
  return false;
}

// Whether the process may have memory of its own: a kernel thread, or a process that has ended,
// has no program (its "exe" link names none), and its maps list is empty. Any other answer of the
// link (a program, or a link that cannot be read) leaves the list to be read. `exe` is the link's
// name below the table's folder.
bool MayMapFiles(int table, const char* exe) {
  char target[1];
  return ::readlinkat(table, exe, target, sizeof target) >= 0 || errno != ENOENT;
}

}  // namespace

int count_processes_mapping(dev_t dev, ino_t ino, const MappingCount& known) {
  const std::string& table = process_table_dir();
  DIR* dir = ::opendir(table.c_str());
  if (dir == nullptr) return -1;
  // Each process's files are reached from the table's folder by "<pid>/<file>": only the two
  // names below it are looked up for each process, never the table's own path again.
  const int folder = ::dirfd(dir);
  int count = 0;
  std::string content;
  const std::string inode_text = std::to_string(ino);
  // This process's own entry is the one named by its process number.
  const std::string own = known.own_mapping != nullptr ? std::to_string(::getpid()) : std::string();
  char name[NAME_MAX + sizeof "/maps"];
  while (dirent* e = ::readdir(dir)) {
    if (!IsPid(e->d_name)) continue;
    const std::size_t length = std::strlen(e->d_name);
    if (length > NAME_MAX) continue;
    std::memcpy(name, e->d_name, length);
    std::memcpy(name + length, "/exe", sizeof "/exe");
    if (!MayMapFiles(folder, name)) continue;
    std::memcpy(name + length, "/maps", sizeof "/maps");
    const void* own_mapping = !own.empty() && own == e->d_name ? known.own_mapping : nullptr;
    if (!MapsFile(folder, table, name, ::major(dev), ::minor(dev), ino, inode_text, own_mapping, content)) continue;
    ++count;
    if (known.enough > 0 && count >= known.enough) break;
  }
  ::closedir(dir);
  return count;
}

}  // namespace skelder::storage
