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
#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/host/scanned_files.h"

namespace {

constexpr std::size_t kTextSize = 256;
constexpr std::size_t kNetdevSize = 64;

// A folder's names as a walk visits them (scanned_files.h).
using Names = ScannedNames;
Names Entries(const char* dir) { return ScannedFolder(dir); }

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
  RecordPassedWords words = child->passed.Get();
  words.chip_words_a[3] = parent->passed.Get().chip_words_a[3];
  child->passed.Assign(words);
  child->parent = parent;
}

bool DriverIs(const AdapterRecord* rec, const char* name) { return std::strcmp(rec->driver_name, name) == 0; }

// One entry of a class folder (an iSCSI or FC host, an offload driver instance) with what the
// walks compare of it, each read at its first use: every record's walk visits every entry, and
// within a pass each file answers as first read, so the first answer serves the walks after it.
struct ClassHost {
  std::string name;
  std::string dir;                  // "<class folder>/<name>"
  std::optional<bool> npiv;         // the FC host has npiv_vports_inuse
  std::optional<std::string> line;  // the iSCSI host's netdev, the FC host's device after "over ",
                                    // or the offload driver instance's name
  // An offload driver instance's iSCSI hosts (the "host" entries of its device folder), listed at
  // the first use.
  std::vector<ClassHost> device_hosts;
  bool device_listed = false;
};

struct LineWalk;

// A class folder's hosts as the pass that listed them read them. Within a pass the folder's names
// are one shared list, so the same list means the same pass; without a pass every listing is new
// and every walk reads the host again.
struct ClassHosts {
  Names names;
  std::vector<ClassHost> hosts;
  // A walk has gone through this listing: the walks after it are of the same pass.
  bool walked = false;
  // The hosts a walk compares (by their position), ordered by their lines and, for one line, as
  // the walk meets them; made by the first walk of its kind that looks them up.
  const LineWalk* sorted_for = nullptr;
  std::vector<std::pair<std::string, std::size_t>> by_line;
};

// The hosts of `dir` for a walk; none when the folder cannot be read.
ClassHosts* Hosts(ClassHosts& kept, const char* dir) {
  Names names = Entries(dir);
  if (names == nullptr) return nullptr;
  if (names != kept.names) {
    kept.hosts.clear();
    kept.hosts.reserve(names->size());
    for (const std::string& n : *names) kept.hosts.push_back({n, std::string(dir) + "/" + n, {}, {}, {}, false});
    kept.names = std::move(names);
    kept.walked = false;
    kept.sorted_for = nullptr;
    kept.by_line.clear();
  }
  return &kept;
}

ClassHosts& IscsiHosts() {
  static ClassHosts kept;
  return kept;
}

ClassHosts& FcHosts() {
  static ClassHosts kept;
  return kept;
}

ClassHosts& UioDevices() {
  static ClassHosts kept;
  return kept;
}

// A line of one host, read at its first use; with the library log on it is read each time, as the
// read logs its file.
const std::string& HostLine(ClassHost& host, const char* file, std::string (*take)(const std::string& text)) {
  if (!host.line || (MapiLogMask() & kLogInfo) != 0) host.line = take(Read(host.dir, file));
  return *host.line;
}

std::string Same(const std::string& text) { return text; }

bool HasNpiv(ClassHost& host) {
  if (!host.npiv) host.npiv = FileFoundInDir(host.dir.c_str(), "npiv_vports_inuse") != 0;
  return *host.npiv;
}

// What a walk compares of each host: the line of `file` as `take` makes it, of the hosts `compared`
// lets through (null: all), looked at before the line is read.
struct LineWalk {
  const char* file;
  std::string (*take)(const std::string& text);
  bool (*compared)(ClassHost& host);
};

constexpr LineWalk kIscsiNetdev{"netdev", Same, nullptr};
constexpr LineWalk kFcOverDevice{"symbolic_name", OverDevice, HasNpiv};

// Calls `visit(host, line)` for each host of `kept` whose line is the non-empty `value`, in the
// walk's order, until it answers true. With the library log on every host is read as the walk
// passes it, as each read logs its file. With it off the first walk of a listing reads the hosts
// as it goes, and the walks after it (the same pass: every record's walk meets the lines the first
// walk read) look the value up among the hosts ordered by their lines.
template <typename Visit>
void VisitHostsWithLine(ClassHosts& kept, const LineWalk& walk, std::string_view value, Visit visit) {
  if ((MapiLogMask() & kLogInfo) != 0 || !kept.walked) {
    kept.walked = true;
    for (ClassHost& host : kept.hosts) {
      if (walk.compared != nullptr && !walk.compared(host)) continue;
      const std::string& line = HostLine(host, walk.file, walk.take);
      if (line.empty() || line != value) continue;
      if (visit(host, line)) return;
    }
    return;
  }
  if (kept.sorted_for != &walk) {
    kept.sorted_for = &walk;
    kept.by_line.clear();
    for (std::size_t i = 0; i < kept.hosts.size(); ++i) {
      ClassHost& host = kept.hosts[i];
      if (walk.compared != nullptr && !walk.compared(host)) continue;
      const std::string& line = HostLine(host, walk.file, walk.take);
      if (!line.empty()) kept.by_line.emplace_back(line, i);
    }
    std::stable_sort(kept.by_line.begin(), kept.by_line.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  auto at = std::lower_bound(kept.by_line.begin(), kept.by_line.end(), value,
                             [](const auto& entry, std::string_view v) { return entry.first < v; });
  for (; at != kept.by_line.end() && at->first == value; ++at) {
    if (visit(kept.hosts[at->second], at->first)) return;
  }
}

// The iSCSI hosts of an offload driver instance, each with its netdev to read.
std::vector<ClassHost>& DeviceHosts(ClassHost& uio) {
  if (!uio.device_listed) {
    uio.device_listed = true;
    if (Names hosts = Entries((uio.dir + "/device").c_str())) {
      for (const std::string& host : *hosts) {
        if (host.empty() || host[0] == '.' || host.find("host") == std::string::npos) continue;
        uio.device_hosts.push_back({host, std::string(kIscsiHostDir) + "/" + host, {}, {}, {}, false});
      }
    }
  }
  return uio.device_hosts;
}

void GiveHandle(AdapterLists* lists, HandleBatch* handles, AdapterRecord* child) {
  if (handles != nullptr) {
    handles->Assign(child);
  } else {
    AssignNextHandle(lists, child);
  }
}

}  // namespace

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
  ClassHosts* uios = Hosts(UioDevices(), kUioDir);
  if (uios == nullptr) return 0;
  const std::string_view parent(child->parent->service_name);
  for (ClassHost& uio : uios->hosts) {
    const std::string& name = HostLine(uio, "name", Same);
    if (name != "pwf2_cofl" && name != "pwf2x_cofl") continue;
    for (ClassHost& host : DeviceHosts(uio)) {
      const std::string& netdev = HostLine(host, "netdev", Same);
      if (!netdev.empty() && netdev == parent) {
        MapiDebugPrint(kLogInfo, "IscsiDevBound: iSCSI device for %s is found\n", child->parent->service_name);
        return 1;
      }
    }
  }
  return 0;
}

namespace {

// The child's fc_host name, cut to what its room holds as the name of a folder entry is.
void KeepFcHostName(AdapterRecord* child, const std::string& name) {
  FcHostName held{};
  std::snprintf(held.text, sizeof held.text, "%s", name.c_str());
  child->fcoe_host_name.Assign(held);
}

}  // namespace

int FcoeDeviceOnLine(const AdapterRecord* child) {
  MapiDebugPrint(kLogInfo, "%s: fcoe_host_name = %s\n", "FcoeDeviceOnLine", child->fcoe_host_name.Get().text);
  const std::string state = Read(std::string(kFcHostDir) + "/" + child->fcoe_host_name.Get().text, "port_state");
  return state == "Online" ? 1 : 0;
}

void ChildAdapterHook(AdapterRecord*) {}

int AddIscsiChild(AdapterRecord* nic, AdapterLists* lists, HandleBatch* handles) {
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
  if (AppendAdapterList(child, &lists->iscsi_list.head, &lists->iscsi_list.tail) == 0) {
    FreeAdapterRecord(child);
    MapiDebugPrint(kLogInfo, "AddIscsiChild: AppendAdapterList() iscsi failed\r\n");
    return 0;
  }
  GiveHandle(lists, handles, child);
  nic->iscsi_child = child;
  MapiDebugPrint(kLogInfo, "AddIscsiChild: iSCSI device for %s is added to iscsi_list, driver_loaded = 0x%x\n",
                 nic->service_name, child->info.driver_loaded);
  return 1;
}

int AddFcoeChild(AdapterRecord* nic, const char* netdev, AdapterLists* lists, HandleBatch* handles) {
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
  if (AppendAdapterList(child, &lists->fcoe_list.head, &lists->fcoe_list.tail) == 0) {
    FreeAdapterRecord(child);
    MapiDebugPrint(kLogInfo, "AddFcoeChild: AppendAdapterList() fcoe failed\r\n");
    return 0;
  }
  GiveHandle(lists, handles, child);
  nic->fcoe_child = child;
  MapiDebugPrint(kLogInfo, "AddFcoeChild: FCoE device for %s is added to fcoe_list\n", nic->service_name);
  return 1;
}

std::uint32_t GetChildInfo(AdapterRecord* nic, std::uint32_t iscsi_mode, AdapterLists* lists, HandleBatch* handles) {
  MapiDebugPrint(kLogInfo, "GetChildInfo: search child devices for %s\n", nic->service_name);
  // The record's name, measured once for the walks' comparisons.
  const std::string_view service(nic->service_name);
  if (iscsi_mode == 1) {
    MapiDebugPrint(kLogInfo, "GetChildInfo: iSCSI device in the system, gallnix in /sys/class/iscsi_transport\n");
  } else if (iscsi_mode == 0) {
    MapiDebugPrint(kLogInfo, "GetChildInfo: No iSCSI device in the system\n");
  } else if (ClassHosts* hosts = Hosts(IscsiHosts(), kIscsiHostDir)) {
    VisitHostsWithLine(*hosts, kIscsiNetdev, service, [&](ClassHost&, const std::string&) {
      if (!DriverIs(nic, "pwf2") && !DriverIs(nic, "pwf2x")) {
        MapiDebugPrint(kLogInfo, "GetChildInfo: %s can't have a VALID iSCSI device.\n", nic->service_name);
        return false;
      }
      if (nic->iscsi_child == nullptr) AddIscsiChild(nic, lists, handles);
      return true;
    });
  }

  ClassHosts* hosts = Hosts(FcHosts(), kFcHostDir);
  if (hosts == nullptr) return 0;
  VisitHostsWithLine(*hosts, kFcOverDevice, service, [&](ClassHost& host, const std::string& netdev) {
    if (!DriverIs(nic, "pwf2x")) {
      MapiDebugPrint(kLogInfo, "GetChildInfo: %s can't have a VALID FCoE device.\n", nic->service_name);
      return false;
    }
    if (nic->fcoe_child != nullptr || AddFcoeChild(nic, netdev.c_str(), lists, handles) == 0) return false;
    AdapterRecord* child = nic->fcoe_child;
    KeepFcHostName(child, host.name);
    child->info.driver_loaded = static_cast<std::uint32_t>(FcoeDeviceOnLine(child));
    return true;
  });
  return 0;
}

int UpdateFcoeServiceName(AdapterRecord* child) {
  MapiDebugPrint(kLogInfo, "UpdateFcoeServiceName: enter, service_name = %s, pAdapter = %p\n", child->service_name,
                 static_cast<void*>(child));
  if (child->parent == nullptr) return 0;
  ClassHosts* hosts = Hosts(FcHosts(), kFcHostDir);
  if (hosts == nullptr) return 0;
  int found = 0;
  VisitHostsWithLine(*hosts, kFcOverDevice, child->parent->service_name, [&](ClassHost& host, const std::string& netdev) {
    if (!DriverIs(child->parent, "pwf2x") || Read(host.dir, "port_state") != "Online") return false;
    std::snprintf(child->service_name, sizeof child->service_name, "fcoe_%s", netdev.c_str());
    KeepFcHostName(child, host.name);
    child->info.driver_loaded = 1;
    MapiDebugPrint(kLogInfo, "UpdateFcoeServiceName: online state detected, net_dev_name = %s\n", netdev.c_str());
    MapiDebugPrint(kLogInfo, "UpdateFcoeServiceName: online state detected, host_name = %s.\n", host.name.c_str());
    found = 1;
    return true;
  });
  return found;
}
