#include "vykmapi/host/storage_children.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/core/adapter_list.h"
#include "vykmapi/core/device_snapshot.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/core/text_format.h"

namespace {

constexpr std::size_t kTextSize = 256;
constexpr std::size_t kNetdevSize = 64;

// A folder's names as a walk visits them: from the last to the first, without "." and "..".
using Names = std::shared_ptr<const std::vector<std::string>>;

// A host file as a pass read it: its content up to `limit` bytes, or the error of the read.
struct ScannedFile {
  std::optional<std::string> content;
  int error = 0;
  std::size_t limit = 0;
};

// What one pass of the search has read from the host: each folder's names and each file's first
// line (as read with the largest room ReadFileContent gives); none when it could not be read.
struct PassCache {
  std::unordered_map<std::string, Names> folders;
  std::unordered_map<std::string, std::optional<std::string>> lines;
  std::unordered_map<std::string, ScannedFile> files;
  std::vector<std::string> reads;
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

// The first line of a host file (its line end kept), at most kLineRoom characters.
std::optional<std::string> ReadFirstLine(const char* path) {
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit);
  if (f == nullptr) return std::nullopt;
  char line[kLineRoom + 1];
  std::optional<std::string> first;
  if (std::fgets(line, sizeof line, f) != nullptr) first = std::string(line, std::strlen(line));
  std::fclose(f);
  return first;
}

std::optional<std::string> FirstLine(const char* path) {
  if (g_pass == nullptr) return ReadFirstLine(path);
  auto it = g_pass->lines.find(path);
  if (it == g_pass->lines.end()) it = g_pass->lines.emplace(path, ReadFirstLine(path)).first;
  return it->second;
}

ScannedFile ReadWholeFile(const std::string& path, std::size_t limit) {
  ScannedFile file;
  file.limit = limit;
  std::string content;
  if (skelder::platform::ReadHostFile(skelder::platform::HostPath(path), limit, &content)) {
    file.content = std::move(content);
  } else {
    file.error = errno;
  }
  return file;
}

std::string Read(const std::string& dir, const char* file) {
  char text[kTextSize] = {};
  ReadFileContent(dir.c_str(), file, text, sizeof text);
  return text;
}

// The network device after "over " in an FCoE host's symbolic name; empty when the name is not
// one of the line's FCoE driver.
std::string OverDevice(const std::string& symbolic) {
  if (symbolic.find("pwf2fc") == std::string::npos) return "";
  std::size_t at = symbolic.find("over ");
  if (at == std::string::npos) return "";
  std::string word;
  for (std::size_t i = at + 5; i < symbolic.size() && word.size() < kNetdevSize - 1; ++i) {
    char c = symbolic[i];
    if (c == ' ' || c == '.' || c == '-') break;
    word += c;
  }
  return word;
}

void CopyParentWords(AdapterRecord* child, AdapterRecord* parent) {
  child->pci_bus = parent->pci_bus;
  child->pci_device = parent->pci_device;
  child->function_no = parent->function_no;
  child->location_word5 = parent->location_word5;
  child->mem_base_low = parent->mem_base_low;
  child->mem_base_high = parent->mem_base_high;
  child->irq_line = parent->irq_line;
  child->phy_id = parent->phy_id;
  child->phy_addr = parent->phy_addr;
  child->chip_rev_id = parent->chip_rev_id;
  child->media_type = parent->media_type;
  child->chip_words_a[3] = parent->chip_words_a[3];
  child->parent = parent;
}

bool DriverIs(const AdapterRecord* rec, const char* name) { return std::strcmp(rec->driver_name, name) == 0; }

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
  std::optional<std::string> first = FirstLine(path);
  if (!first) return;
  // What a read of at most `room` characters of the line gives.
  std::string_view line(*first);
  line = line.substr(0, std::min<std::size_t>(size - 2, kLineRoom));
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
}

VykmapiHostScan::VykmapiHostScan(VykmapiDeviceBlocks blocks) {
  OpenDeviceSnapshot(blocks == VykmapiDeviceBlocks::kTakeUpTheLastScans);
  OpenMapiLogBatch();
  if (!g_passes_on || g_pass_depth++ != 0) return;
  g_pass = new PassCache;
}

VykmapiHostScan::~VykmapiHostScan() {
  CloseDeviceSnapshot();
  CloseMapiLogBatch();
  if (!g_passes_on || --g_pass_depth != 0) return;
  g_last_reads = std::move(g_pass->reads);
  delete g_pass;
  g_pass = nullptr;
}

void SetHostScanPassesForTesting(bool on) { g_passes_on = on; }

namespace {

// What the open pass read of a host file, reading it now when it was not read yet (or was read
// with a smaller bound that may have cut it); null with errno set when it cannot be read.
const std::string* PassContent(const std::string& path, std::size_t limit) {
  auto it = g_pass->files.find(path);
  // A read with a smaller bound may have cut the file short: a larger bound reads it again.
  const bool cut = it != g_pass->files.end() && it->second.limit < limit && it->second.content &&
                   it->second.content->size() >= it->second.limit;
  if (it == g_pass->files.end() || cut) it = g_pass->files.insert_or_assign(path, ReadWholeFile(path, limit)).first;
  if (!it->second.content) {
    errno = it->second.error;
    return nullptr;
  }
  return &*it->second.content;
}

}  // namespace

bool ReadScannedHostFile(const std::string& path, std::size_t limit, std::string* out) {
  out->clear();
  if (g_pass == nullptr) return skelder::platform::ReadHostFile(skelder::platform::HostPath(path), limit, out);
  const std::string* content = PassContent(path, limit);
  if (content == nullptr) return false;
  out->assign(*content, 0, limit);
  return true;
}

bool ReadScannedHostLine(const std::string& path, char* line, std::size_t size) {
  if (size < 2) return false;
  std::string own;
  const std::string* content = &own;
  if (g_pass != nullptr) {
    content = PassContent(path, skelder::platform::kHostFileLimit);
  } else if (!skelder::platform::ReadHostFile(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit, &own)) {
    content = nullptr;
  }
  if (content == nullptr || content->empty()) return false;
  // What fgets gives: up to size - 1 characters, through the first line end.
  std::size_t n = std::min(content->size(), size - 1);
  if (const void* end = std::memchr(content->data(), '\n', n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(end) - content->data()) + 1;
  }
  std::memcpy(line, content->data(), n);
  line[n] = '\0';
  return true;
}

bool ScannedFolderNames(const char* dir, std::vector<std::string>* names) {
  Names found = Entries(dir);
  if (found == nullptr) {
    names->clear();
    return false;
  }
  *names = *found;
  return true;
}

bool ScannedHostFileOpens(const std::string& path, std::size_t limit) {
  if (g_pass == nullptr) {
    const int fd = skelder::platform::OpenHostFile(skelder::platform::HostPath(path));
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }
  return PassContent(path, limit) != nullptr;
}

std::FILE* OpenScannedHostFile(const std::string& path) {
  std::string content;
  if (!ReadScannedHostFile(path, skelder::platform::kHostFileLimit, &content)) return nullptr;
  return skelder::platform::OpenMemoryStream(std::move(content));
}

std::vector<std::string> LastHostScanPassReads() { return g_last_reads; }

int FileFoundInDir(const char* dir, const char* name) {
  Names names = Entries(dir);
  if (names == nullptr) return 0;
  for (const std::string& n : *names) {
    if (n == name) return 1;
  }
  return 0;
}

void GetFileList(const char* dir) {
  Names names = Entries(dir);
  if (names == nullptr) return;
  for (const std::string& n : *names) MapiDebugPrint(kLogInfo, "GetFileList: %s/%s\n", dir, n.c_str());
}

std::uint32_t FindIscsi() {
  Names names = Entries(kIscsiTransportDir);
  if (names == nullptr) {
    MapiDebugPrint(kLogInfo, "FindIscsi: %s is not existing\n", kIscsiTransportDir);
    return 0;
  }
  for (const std::string& n : *names) {
    if (n == "pwf2i") return 2;
    if (n.find("gallnix") != std::string::npos) return 1;
  }
  return 0;
}

int IscsiDevBound(const AdapterRecord* child) {
  if (child->parent == nullptr) return 0;
  Names uios = Entries(kUioDir);
  if (uios == nullptr) return 0;
  for (const std::string& uio : *uios) {
    const std::string dir = std::string(kUioDir) + "/" + uio;
    const std::string name = Read(dir, "name");
    if (name != "pwf2_cofl" && name != "pwf2x_cofl") continue;
    Names hosts = Entries((dir + "/device").c_str());
    if (hosts == nullptr) continue;
    for (const std::string& host : *hosts) {
      if (host.empty() || host[0] == '.' || host.find("host") == std::string::npos) continue;
      const std::string netdev = Read(std::string(kIscsiHostDir) + "/" + host, "netdev");
      if (!netdev.empty() && netdev == child->parent->service_name) {
        MapiDebugPrint(kLogInfo, "IscsiDevBound: iSCSI device for %s is found\n", child->parent->service_name);
        return 1;
      }
    }
  }
  return 0;
}

int FcoeDeviceOnLine(const AdapterRecord* child) {
  MapiDebugPrint(kLogInfo, "%s: fcoe_host_name = %s\n", "FcoeDeviceOnLine", child->fcoe_host_name);
  const std::string state = Read(std::string(kFcHostDir) + "/" + child->fcoe_host_name, "port_state");
  return state == "Online" ? 1 : 0;
}

int AddIscsiChild(AdapterRecord* nic) {
  MapiDebugPrint(kLogInfo, "AddIscsiChild: iSCSI device for %s is found\n", nic->service_name);
  AdapterRecord* child = AllocAdapterRecord();
  if (child == nullptr) {
    MapiDebugPrint(kLogInfo, "AddIscsiChild: memory allocation failed\r\n");
    return 0;
  }
  CopyParentWords(child, nic);
  child->info.nic_type = kNicIscsiChild;
  FormatText(child->service_name, sizeof child->service_name, "iscsi_%s", nic->service_name);
  ChildAdapterHook(child);
  child->info.driver_loaded = static_cast<std::uint32_t>(IscsiDevBound(child));
  MapiDebugPrint(kLogInfo, child->info.driver_loaded != 0 ? "AddIscsiChild: iSCSI device for %s is bound\n"
                                                          : "AddIscsiChild: iSCSI device for %s is NOT bound\n",
                 nic->service_name);
  if (AppendAdapterList(child, &pelmapi.iscsi_list.head, &pelmapi.iscsi_list.tail) == 0) {
    FreeAdapterRecord(child);
    MapiDebugPrint(kLogInfo, "AddIscsiChild: AppendAdapterList() iscsi failed\r\n");
    return 0;
  }
  AssignNextHandle(child);
  nic->iscsi_child = child;
  MapiDebugPrint(kLogInfo, "AddIscsiChild: iSCSI device for %s is added to iscsi_list, driver_loaded = 0x%x\n",
                 nic->service_name, child->info.driver_loaded);
  return 1;
}

int AddFcoeChild(AdapterRecord* nic, const char* netdev) {
  MapiDebugPrint(kLogInfo, "AddFcoeChild: FCoE device for %s is found\n", nic->service_name);
  AdapterRecord* child = AllocAdapterRecord();
  if (child == nullptr) {
    MapiDebugPrint(kLogInfo, "AddFcoeChild: memory allocation failed\r\n");
    return 0;
  }
  CopyParentWords(child, nic);
  MapiDebugPrint(kLogInfo, "AddFcoeChild: FCoE device pChildAdap bus:device:func = %u:%u.%u\n", child->pci_bus,
                 child->pci_device, child->function_no);
  child->info.nic_type = kNicFcoeChild;
  std::snprintf(child->service_name, sizeof child->service_name, "fcoe_%s", netdev);
  MapiDebugPrint(kLogInfo, "AddFcoeChild: FCoE device pChildAdap nic_type = %u, fcoe_service_name = %s\n",
                 child->info.nic_type, child->service_name);
  ChildAdapterHook(child);
  MapiDebugPrint(kLogInfo, "AddFcoeChild: GetDevInfoFromEnum() return successfully\r\n");
  if (AppendAdapterList(child, &pelmapi.fcoe_list.head, &pelmapi.fcoe_list.tail) == 0) {
    FreeAdapterRecord(child);
    MapiDebugPrint(kLogInfo, "AddFcoeChild: AppendAdapterList() fcoe failed\r\n");
    return 0;
  }
  AssignNextHandle(child);
  nic->fcoe_child = child;
  MapiDebugPrint(kLogInfo, "AddFcoeChild: FCoE device for %s is added to fcoe_list\n", nic->service_name);
  return 1;
}

std::uint32_t GetChildInfo(AdapterRecord* nic) {
  MapiDebugPrint(kLogInfo, "GetChildInfo: search child devices for %s\n", nic->service_name);
  if (pelmapi.iscsi_mode == 1) {
    MapiDebugPrint(kLogInfo, "GetChildInfo: iSCSI device in the system, gallnix in /sys/class/iscsi_transport\n");
  } else if (pelmapi.iscsi_mode == 0) {
    MapiDebugPrint(kLogInfo, "GetChildInfo: No iSCSI device in the system\n");
  } else {
    if (Names hosts = Entries(kIscsiHostDir)) {
      for (const std::string& host : *hosts) {
        const std::string netdev = Read(std::string(kIscsiHostDir) + "/" + host, "netdev");
        if (netdev.empty() || netdev != nic->service_name) continue;
        if (!DriverIs(nic, "pwf2") && !DriverIs(nic, "pwf2x")) {
          MapiDebugPrint(kLogInfo, "GetChildInfo: %s can't have a VALID iSCSI device.\n", nic->service_name);
          continue;
        }
        if (nic->iscsi_child == nullptr) AddIscsiChild(nic);
        break;
      }
    }
  }

  Names hosts = Entries(kFcHostDir);
  if (hosts == nullptr) return 0;
  for (const std::string& host : *hosts) {
    const std::string dir = std::string(kFcHostDir) + "/" + host;
    if (FileFoundInDir(dir.c_str(), "npiv_vports_inuse") == 0) continue;
    const std::string netdev = OverDevice(Read(dir, "symbolic_name"));
    if (netdev.empty() || netdev != nic->service_name) continue;
    if (!DriverIs(nic, "pwf2x")) {
      MapiDebugPrint(kLogInfo, "GetChildInfo: %s can't have a VALID FCoE device.\n", nic->service_name);
      continue;
    }
    if (nic->fcoe_child == nullptr && AddFcoeChild(nic, netdev.c_str()) != 0) {
      AdapterRecord* child = nic->fcoe_child;
      std::snprintf(child->fcoe_host_name, sizeof child->fcoe_host_name, "%s", host.c_str());
      child->info.driver_loaded = static_cast<std::uint32_t>(FcoeDeviceOnLine(child));
      break;
    }
  }
  return 0;
}

int UpdateFcoeServiceName(AdapterRecord* child) {
  MapiDebugPrint(kLogInfo, "UpdateFcoeServiceName: enter, service_name = %s, pAdapter = %p\n", child->service_name,
                 static_cast<void*>(child));
  if (child->parent == nullptr) return 0;
  Names hosts = Entries(kFcHostDir);
  if (hosts == nullptr) return 0;
  for (const std::string& host : *hosts) {
    const std::string dir = std::string(kFcHostDir) + "/" + host;
    if (FileFoundInDir(dir.c_str(), "npiv_vports_inuse") == 0) continue;
    const std::string netdev = OverDevice(Read(dir, "symbolic_name"));
    if (netdev.empty() || netdev != child->parent->service_name) continue;
    if (!DriverIs(child->parent, "pwf2x") || Read(dir, "port_state") != "Online") continue;
    std::snprintf(child->service_name, sizeof child->service_name, "fcoe_%s", netdev.c_str());
    std::snprintf(child->fcoe_host_name, sizeof child->fcoe_host_name, "%s", host.c_str());
    child->info.driver_loaded = 1;
    MapiDebugPrint(kLogInfo, "UpdateFcoeServiceName: online state detected, net_dev_name = %s\n", netdev.c_str());
    MapiDebugPrint(kLogInfo, "UpdateFcoeServiceName: online state detected, host_name = %s.\n", host.c_str());
    return 1;
  }
  return 0;
}
