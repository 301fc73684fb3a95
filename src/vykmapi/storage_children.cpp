#include "vykmapi/storage_children.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/adapter_list.h"
#include "vykmapi/legacy/chip_identity.h"
#include "vykmapi/library_state.h"
#include "vykmapi/mapi_log.h"
#include "vykmapi/text_format.h"

namespace {

constexpr std::size_t kTextSize = 256;
constexpr std::size_t kNetdevSize = 64;

// The folder's names from the last to the first, without "." and "..". False when it cannot be
// read.
bool Entries(const char* dir, std::vector<std::string>* names) {
  if (!skelder::platform::ScanDir(dir, names)) return false;
  std::vector<std::string> out;
  for (auto it = names->rbegin(); it != names->rend(); ++it) {
    if (*it != "." && *it != "..") out.push_back(*it);
  }
  *names = std::move(out);
  return true;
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
  char path[kTextSize];
  int n = std::snprintf(path, sizeof path, "%s/%s", dir, file);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof path || size < 2) return;
  MapiDebugPrint(kLogInfo, "ReadFileContent: file_name = %s\n", path);
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit);
  if (f == nullptr) return;
  char line[kTextSize * 4];
  std::uint32_t room = size - 2 < sizeof line - 1 ? size - 2 : static_cast<std::uint32_t>(sizeof line - 1);
  if (std::fgets(line, static_cast<int>(room + 1), f) != nullptr) {
    std::size_t len = std::strlen(line);
    if (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
    std::memcpy(buffer, line, len + 1);
  }
  std::fclose(f);
}

int FileFoundInDir(const char* dir, const char* name) {
  std::vector<std::string> names;
  if (!Entries(dir, &names)) return 0;
  for (const std::string& n : names) {
    if (n == name) return 1;
  }
  return 0;
}

void GetFileList(const char* dir) {
  std::vector<std::string> names;
  if (!Entries(dir, &names)) return;
  for (const std::string& n : names) MapiDebugPrint(kLogInfo, "GetFileList: %s/%s\n", dir, n.c_str());
}

std::uint32_t FindIscsi() {
  std::vector<std::string> names;
  if (!Entries(kIscsiTransportDir, &names)) {
    MapiDebugPrint(kLogInfo, "FindIscsi: %s is not existing\n", kIscsiTransportDir);
    return 0;
  }
  for (const std::string& n : names) {
    if (n == "pwf2i") return 2;
    if (n.find("gallnix") != std::string::npos) return 1;
  }
  return 0;
}

int IscsiDevBound(const AdapterRecord* child) {
  if (child->parent == nullptr) return 0;
  std::vector<std::string> uios;
  if (!Entries(kUioDir, &uios)) return 0;
  for (const std::string& uio : uios) {
    const std::string dir = std::string(kUioDir) + "/" + uio;
    const std::string name = Read(dir, "name");
    if (name != "pwf2_cofl" && name != "pwf2x_cofl") continue;
    std::vector<std::string> hosts;
    if (!skelder::platform::ScanDir((dir + "/device").c_str(), &hosts)) continue;
    for (auto it = hosts.rbegin(); it != hosts.rend(); ++it) {
      if (it->empty() || (*it)[0] == '.' || it->find("host") == std::string::npos) continue;
      const std::string netdev = Read(std::string(kIscsiHostDir) + "/" + *it, "netdev");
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
    std::vector<std::string> hosts;
    if (Entries(kIscsiHostDir, &hosts)) {
      for (const std::string& host : hosts) {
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

  std::vector<std::string> hosts;
  if (!Entries(kFcHostDir, &hosts)) return 0;
  for (const std::string& host : hosts) {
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
  std::vector<std::string> hosts;
  if (!Entries(kFcHostDir, &hosts)) return 0;
  for (const std::string& host : hosts) {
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
