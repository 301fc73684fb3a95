#include "sim/layout/layout.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/shared_objects.h"
#include "sim/folder_files.h"
#include "sim/layout/host_writer.h"

namespace skelder::sim {
namespace {

constexpr const char* kRecord = "/sim/layout.list";
// A record longer than this was not written by a build (a large host records some 10,000 paths).
constexpr std::size_t kMaxRecordBytes = 64u << 20;
constexpr const char* kState = "/sim/state";

struct Layout {
  std::set<std::string> files;
  std::set<std::string> folders;
};

bool InState(const std::string& path) { return path.compare(0, 10, kState) == 0 && (path.size() == 10 || path[10] == '/'); }

// The record of the last build: "f <path>" and "d <path>" lines. Only lines the build could have
// written count: a path of names below the host folder, outside sim/state.
Layout ReadRecord(const std::string& root) {
  Layout old;
  std::string text;
  if (!platform::ReadTrustedFile(root + kRecord, kMaxRecordBytes, &text)) return old;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 4 || (line[0] != 'f' && line[0] != 'd') || line[1] != ' ') continue;
    const std::string path = line.substr(2);
    if (!IsPathInsideFolder(path, true) || InState(path) || path == "/sim/host.json" || path == kRecord) continue;
    (line[0] == 'f' ? old.files : old.folders).insert(path);
  }
  return old;
}

bool WriteRecord(const std::string& root, const Layout& layout) {
  std::string text;
  for (const std::string& d : layout.folders) text += "d " + d + "\n";
  for (const std::string& f : layout.files) text += "f " + f + "\n";
  return platform::ReplaceTrustedFile(root + kRecord, text);
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  return type == FTW_DP ? ::rmdir(path) : ::unlink(path);
}

void RemoveTree(const std::string& path) { ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string Failure(const std::string& path, const char* what) { return path + ": " + what; }

// Whether the new layout can take its place: no folder where a file goes, no file or link where
// a folder goes (unless the last build put it there).
bool CheckPlaces(const std::string& root, const Layout& now, const Layout& old, std::string* error) {
  struct stat st {};
  for (const std::string& d : now.folders) {
    if (::lstat((root + d).c_str(), &st) != 0) continue;
    if (!S_ISDIR(st.st_mode) && old.files.count(d) == 0) {
      *error = Failure(root + d, "is in the way of a folder of the layout (not a folder)");
      return false;
    }
  }
  for (const std::string& f : now.files) {
    if (::lstat((root + f).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      *error = Failure(root + f, "is in the way of a file of the layout (a folder)");
      return false;
    }
  }
  return true;
}

// Replaces the old layout with the one built in `staging`.
bool Commit(const std::string& root, const std::string& staging, const HostWriter& out,
            const std::vector<const Adapter*>& kept, std::string* error) {
  Layout now;
  for (const std::string& d : out.folders()) {
    if (!InState(d) && d != "/sim") now.folders.insert(d);
  }
  for (const std::string& f : out.files()) {
    if (!InState(f)) now.files.insert(f);
  }
  Layout old = ReadRecord(root);
  if (!CheckPlaces(root, now, old, error)) return false;

  // The old layout's files and folders leave, deepest first; a folder that holds what others
  // put there stays. Each is reached from the host folder without following a link on the way.
  const int root_fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_fd < 0) {
    *error = Failure(root, std::strerror(errno));
    return false;
  }
  for (const std::string& f : old.files) {
    if (now.files.count(f) == 0) RemoveInside(root_fd, f, false);
  }
  for (auto it = old.folders.rbegin(); it != old.folders.rend(); ++it) {
    if (now.folders.count(*it) == 0) RemoveInside(root_fd, *it, true);
  }
  ::close(root_fd);
  for (const std::string& d : now.folders) {
    std::string full = root + d;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(full.c_str());
    if (::mkdir(full.c_str(), 0755) != 0 && errno != EEXIST) {
      *error = Failure(full, std::strerror(errno));
      return false;
    }
  }
  for (const std::string& f : now.files) {
    if (std::rename((staging + f).c_str(), (root + f).c_str()) != 0) {
      *error = Failure(root + f, std::strerror(errno));
      return false;
    }
  }

  // The state: kept folders move into the new state, which then takes the old one's place.
  for (const Adapter* a : kept) {
    std::string to = staging + kState + "/" + a->name;
    RemoveTree(to);
    if (std::rename((root + kState + "/" + a->name).c_str(), to.c_str()) != 0) {
      *error = Failure(root + kState + "/" + a->name, std::strerror(errno));
      return false;
    }
  }
  std::string old_state = staging + "/old-state";
  if (std::rename((root + kState).c_str(), old_state.c_str()) != 0 && errno != ENOENT) {
    *error = Failure(root + kState, std::strerror(errno));
    return false;
  }
  if (std::rename((staging + kState).c_str(), (root + kState).c_str()) != 0) {
    *error = Failure(root + kState, std::strerror(errno));
    return false;
  }
  if (!WriteRecord(root, now)) {
    *error = Failure(root + kRecord, "cannot be written");
    return false;
  }
  return true;
}

}  // namespace

bool LayOutHost(const Host& host, std::string* error) {
  const std::string& root = host.root;
  if (::mkdir((root + "/sim").c_str(), 0755) != 0 && errno != EEXIST) {
    *error = Failure(root + "/sim", std::strerror(errno));
    return false;
  }
  std::string staging = root + "/sim/.build-XXXXXX";
  if (::mkdtemp(staging.data()) == nullptr) {
    *error = Failure(root + "/sim", std::strerror(errno));
    return false;
  }
  HostWriter out(staging, root);
  LayOutPciFiles(host, out);
  LayOutDriverNodes(host, out);
  LayOutSysfsClasses(host, out);
  LayOutStorageProc(host, out);
  LayOutHostFiles(host, out);
  LayOutNetworkFiles(host, out);
  LayOutState(host, out);
  LayOutBiosArea(host, out);
  LayOutDescribedFiles(host, out);  // last: a described file takes the place of a generated one
  bool ok = out.ok() && Commit(root, staging, out, KeptStates(host), error);
  if (!out.ok()) *error = out.error();
  RemoveTree(staging);
  return ok;
}

}  // namespace skelder::sim
