#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/utility/dv_utility.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::size_t kNumberText = 256;
constexpr std::size_t kMountsLimit = 1 << 20;
constexpr int kMountsLine = 510;  // lines of up to 509 characters
constexpr int kDevFolderDepth = 8;

std::string Join(const std::string& dir, const std::string& name) { return dir + "/" + name; }

// The entry type of a host path as a folder listing gives it (0: neither folder, file nor link).
std::uint8_t EntryType(const std::string& hostPath) {
  struct stat st {};
  if (::lstat(platform::HostPath(hostPath).c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return kDvEntryDirectory;
  if (S_ISLNK(st.st_mode)) return kDvEntryLink;
  if (S_ISREG(st.st_mode)) return kDvEntryFile;
  return 0;
}

// The sorted names of a host folder without "." and ".."; false with errno when it cannot be
// listed.
bool ListFolder(const std::string& dir, std::vector<std::string>* names) {
  std::vector<std::string> all;
  if (!platform::ScanDir(dir.c_str(), &all)) return false;
  names->clear();
  for (std::string& name : all) {
    if (name != "." && name != "..") names->push_back(std::move(name));
  }
  return true;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return ::strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

enum class Verdict { kSkip, kFound, kStop };

// The first folder or link of dir that the rule accepts; a kStop verdict ends the search.
template <class Rule>
int FindEntry(const char* dir, DvDirEntry& entry, Rule rule) {
  std::vector<std::string> names;
  if (dir == nullptr || !ListFolder(dir, &names)) return 0;
  for (const std::string& name : names) {
    const std::uint8_t type = EntryType(Join(dir, name));
    if (type != kDvEntryDirectory && type != kDvEntryLink) continue;
    const Verdict verdict = rule(name);
    if (verdict == Verdict::kStop) return 0;
    if (verdict == Verdict::kFound) {
      entry.name = name;
      entry.type = type;
      return 1;
    }
  }
  return 0;
}

int ReadNumberAttr(const char* dir, const char* name, std::uint64_t max, std::uint64_t* out) {
  char text[kNumberText];
  if (out == nullptr || DvUtility::ReadAttr(dir, name, text, sizeof text) != 1 || text[0] == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 0);
  if (errno != 0 || *end != '\0' || value > max) return 0;
  *out = value;
  return 1;
}

void ListDevFolder(const std::string& dir, const std::string& below, int depth, std::list<DvDeviceNode>& nodes) {
  std::vector<std::string> names;
  if (depth > kDevFolderDepth || !ListFolder(dir, &names)) return;
  for (const std::string& name : names) {
    const std::string path = Join(dir, name);
    const std::string relative = below.empty() ? name : below + "/" + name;
    struct stat st {};
    if (::lstat(platform::HostPath(path).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ListDevFolder(path, relative, depth + 1, nodes);
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      nodes.push_back({::major(st.st_rdev), ::minor(st.st_rdev), relative});
    }
  }
}

int ListDevNodes(std::list<DvDeviceNode>& nodes) {
  std::vector<std::string> top;
  if (!ListFolder("/dev", &top)) return errno;
  ListDevFolder("/dev", "", 0, nodes);
  return 0;
}

DeviceNodeLister gDeviceNodeLister = nullptr;

}  // namespace

DeviceNodeLister SetDeviceNodeListerForTesting(DeviceNodeLister lister) {
  const DeviceNodeLister previous = gDeviceNodeLister;
  gDeviceNodeLister = lister;
  return previous;
}

int DvUtility::ReadAttr(const char* dir, const char* name, char* buf, std::size_t size) {
  if (dir == nullptr || name == nullptr || buf == nullptr || size == 0) return 0;
  std::string text;
  if (!platform::ReadHostFile(platform::HostPath(Join(dir, name)), size - 1, &text) || text.empty()) return 0;
  text.erase(std::min(text.find('\n'), text.size()));
  text.erase(std::min(text.find('\0'), text.size()));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return 1;
}

int DvUtility::ReadAttrU64(const char* dir, const char* name, std::uint64_t* out) {
  return ReadNumberAttr(dir, name, ~0ull, out);
}

int DvUtility::ReadAttrU32(const char* dir, const char* name, std::uint32_t* out) {
  std::uint64_t value = 0;
  if (out == nullptr || ReadNumberAttr(dir, name, 0xFFFFFFFFu, &value) != 1) return 0;
  *out = static_cast<std::uint32_t>(value);
  return 1;
}

int DvUtility::ReadAttrWwn(const char* dir, const char* name, std::uint8_t wwn[8]) {
  std::uint64_t value = 0;
  if (wwn == nullptr || ReadNumberAttr(dir, name, ~0ull, &value) != 1) return 0;
  for (int i = 7; i >= 0; --i) {
    wwn[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
  return 1;
}

int DvUtility::ReadAttrTextU32(const char* dir, const char* name, char* buf, std::size_t size, std::uint32_t* out) {
  if (out == nullptr || ReadAttr(dir, name, buf, size) != 1) return 0;
  return ParseU32(buf, out);
}

int DvUtility::ReadAttrSpeed(const char* dir, const char* name, std::uint64_t* mbps) {
  char text[kNumberText];
  if (mbps == nullptr || ReadAttr(dir, name, text, sizeof text) != 1) return 0;
  if (::strncasecmp(text, "unknown", 7) == 0) {
    *mbps = 0;
    return 1;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || errno != 0) return 0;
  while (*end == ' ') ++end;
  *mbps = std::strncmp(end, "Gbit", 4) == 0 ? value * 1000 : value;
  return 1;
}

bool DvUtility::AttrExists(const char* dir, const char* name) {
  struct stat st {};
  return dir != nullptr && name != nullptr && ::stat(platform::HostPath(Join(dir, name)).c_str(), &st) == 0;
}

bool DvUtility::IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(platform::HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DvUtility::ReadLink(const char* path, char* buf, std::size_t size) {
  if (path == nullptr || buf == nullptr || size == 0) return false;
  const ssize_t n = ::readlink(platform::HostPath(path).c_str(), buf, size - 1);
  if (n < 0) return false;
  buf[n] = '\0';
  return true;
}

int DvUtility::GetSysfsRoot(std::string& root) {
  std::FILE* mounts = platform::OpenHostFileStream(platform::HostPath("/proc/mounts"), kMountsLimit);
  if (mounts == nullptr) {
    DIR* classes = ::opendir(platform::HostPath("/sys/class").c_str());
    if (classes == nullptr) return 0;
    ::closedir(classes);
    root = "/sys";
    return 1;
  }
  int found = 0;
  char line[kMountsLine];
  while (std::fgets(line, sizeof line, mounts) != nullptr) {
    char device[33];
    char mountPoint[257];
    char type[33];
    if (std::sscanf(line, "%32s %256s %32s", device, mountPoint, type) != 3) break;
    if (std::strcmp(type, "sysfs") == 0) {
      root = mountPoint;
      found = 1;
      break;
    }
  }
  std::fclose(mounts);
  return found;
}

int DvUtility::EnumerateDirectories(const char* path, const char* prefix, std::uint8_t type,
                                    std::list<std::string>& names) {
  names.clear();
  if (path == nullptr || prefix == nullptr) return -1;
  std::vector<std::string> all;
  if (!ListFolder(path, &all)) return errno != 0 ? errno : -1;
  for (const std::string& name : all) {
    if (StartsWithNoCase(name, prefix) && EntryType(Join(path, name)) == type) names.push_back(name);
  }
  return 0;
}

int DvUtility::EnumerateDirectories(const char* path, std::uint8_t type, std::list<std::string>& names) {
  return EnumerateDirectories(path, "", type, names);
}

int DvUtility::FindClassEntry(const char* dir, DvDirEntry& entry) {
  return FindEntry(dir, entry, [](const std::string&) { return Verdict::kFound; });
}

int DvUtility::FindGenericEntry(const char* dir, DvDirEntry& entry) {
  return FindEntry(dir, entry, [](const std::string& name) {
    return StartsWithNoCase(name, "scsi_generic") ? Verdict::kFound : Verdict::kSkip;
  });
}

int DvUtility::FindBlockEntry(const char* dir, DvDirEntry& entry) {
  return FindEntry(dir, entry, [](const std::string& name) {
    if (StartsWithNoCase(name, "scsi_tape:st")) {
      return std::isdigit(static_cast<unsigned char>(name.back())) ? Verdict::kFound : Verdict::kStop;
    }
    for (const char* prefix : {"scsi_changer", "block", "onstream_tape:os"}) {
      if (StartsWithNoCase(name, prefix)) return Verdict::kFound;
    }
    return ::strcasecmp(name.c_str(), "tape") == 0 ? Verdict::kFound : Verdict::kSkip;
  });
}

// The chosen folder is reached by joining paths: entering it would move the process's working
// folder, on which paths the user types depend.
int DvUtility::GetMajorMinor(const std::string& devDir, int* major, int* minor, bool generic) {
  if (major == nullptr || minor == nullptr) return 0;
  DvDirEntry entry;
  const int found = generic ? FindGenericEntry(devDir.c_str(), entry) : FindBlockEntry(devDir.c_str(), entry);
  if (found != 1) return 0;
  std::string chosen = Join(devDir, entry.name);
  if (entry.type == kDvEntryDirectory) {
    DvDirEntry inner;
    if (FindClassEntry(chosen.c_str(), inner) != 1) return 0;
    chosen = Join(chosen, inner.name);
  }
  char dev[kNumberText];
  if (ReadAttr(chosen.c_str(), "dev", dev, sizeof dev) != 1) return 0;
  int first = 0;
  int second = 0;
  if (std::sscanf(dev, "%d:%d", &first, &second) != 2) return 0;
  *major = first;
  *minor = second;
  return 1;
}

int DvUtility::ListDeviceNodes(std::list<DvDeviceNode>& nodes) {
  return gDeviceNodeLister != nullptr ? gDeviceNodeLister(nodes) : ListDevNodes(nodes);
}

int DvUtility::GetDeviceName(const DvHctl& addr, std::string& name, bool generic) {
  std::list<DvDeviceNode> nodes;
  if (ListDeviceNodes(nodes) != 0) return 0;
  std::string root;
  if (GetSysfsRoot(root) != 1) {
    TraceLevel(kTraceDebug, "Unable to find SysFS Root Directory in DvUtility::GetDeviceName()\r\n");
    return 0;
  }
  char address[80];
  std::snprintf(address, sizeof address, "/%u:%u:%u:%llu", addr.host, addr.channel, addr.target,
                static_cast<unsigned long long>(addr.lun));
  int major = 0;
  int minor = 0;
  if (GetMajorMinor(root + "/bus/scsi/devices" + address, &major, &minor, generic) != 1) return 0;
  for (const DvDeviceNode& node : nodes) {
    if (static_cast<int>(node.major) == major && static_cast<int>(node.minor) == minor) {
      name = "/dev/" + node.path;
      return 1;
    }
  }
  return 0;
}

int DvUtility::GetHctl(std::string& rport, const std::string& prefix, std::list<DvHctl>& out) {
  std::list<std::string> targets;
  const int error = EnumerateDirectories(rport.c_str(), prefix.c_str(), kDvEntryDirectory, targets);
  if (error != 0) {
    TraceLevel(kTraceDebug,
               "EnumerateDirectories() call in DvUtility::GetHctl().No targets found for rport %s, error: %d\r\n",
               rport.c_str(), error);
    return 1;
  }
  if (targets.empty()) {
    TraceLevel(kTraceDebug, "targetDirList in DvUtility::GetHctl().No targets found for rport %s\r\n", rport.c_str());
    return 1;
  }
  rport = Join(rport, targets.front());
  std::list<std::string> devices;
  EnumerateDirectories(rport.c_str(), kDvEntryDirectory, devices);
  for (const std::string& device : devices) {
    DvHctl addr;
    if (!ParseHctl(device.c_str(), addr)) continue;
    const std::string folder = Join(rport, device);
    char state[kNumberText];
    if (ReadAttr(folder.c_str(), "state", state, sizeof state) != 1) {
      TraceLevel(kTraceDebug, "targetDirList in DvUtility::GetHctl().State cannot be determined for  %s\r\n",
                 folder.c_str());
      continue;
    }
    if (std::strstr(state, "running") != nullptr) out.push_back(addr);
  }
  return 0;
}

int DvUtility::GetFcVportWwns(const char* host, const std::list<std::string>& vports,
                              std::vector<std::array<std::uint8_t, 8>>& wwns) {
  if (host == nullptr) return 1;
  int result = 0;
  for (const std::string& name : vports) {
    const std::string dir = "/sys/class/fc_host/" + std::string(host) + "/device/" + name + "/fc_vports/" + name;
    std::array<std::uint8_t, 8> wwn{};
    if (ReadAttrWwn(dir.c_str(), "port_name", wwn.data()) == 1) {
      wwns.push_back(wwn);
    } else {
      result = 1;
    }
  }
  return result;
}

}  // namespace skelder::objects
