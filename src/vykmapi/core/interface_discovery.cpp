#include "vykmapi/core/interface_discovery.h"

#include <fcntl.h>
#include <linux/ethtool.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/driver_paths.h"
#include "platform/sys.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/ethtool_info.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

// Drivers whose nodes the walk lists.
bool ListedDriver(const char* driver) {
  return std::strcmp(driver, "pwf2") == 0 || std::strcmp(driver, "pwf2x") == 0 || std::strcmp(driver, "ruvd") == 0;
}

void Append(IFI_INFO** head, IFI_INFO** tail, IFI_INFO* entry) {
  if (entry == nullptr) return;
  if (*tail != nullptr) {
    (*tail)->ifi_next = entry;
  } else {
    *head = entry;
  }
  *tail = entry;
}

void AppendNativeInstances(IFI_INFO** head, IFI_INFO** tail, int* entries) {
  std::uint32_t capacity = vyk_native_get_instance_count();
  if (capacity == 0) return;
  std::unique_ptr<char[][kNativeNameSize]> names(new (std::nothrow) char[capacity][kNativeNameSize]());
  if (!names) return;
  std::uint32_t count = 0;
  std::uint32_t rc = vyk_native_get_adapter_ports(names.get(), capacity, &count);
  if (rc != 0) {
    MapiDebugPrint(kLogError, "vyk_native_get_adapter_ports()returns %u\n", rc);
    return;
  }
  for (std::uint32_t i = 0; i < count && i < capacity; ++i) {
    names[i][kNativeNameSize - 1] = '\0';
    IFI_INFO* entry = InitIfiInfo(-1, names[i]);
    if (entry == nullptr) continue;
    Append(head, tail, entry);
    ++*entries;
  }
}

// The driver name a node reports; false when the node cannot be opened or does not answer.
bool NodeDriver(const char* name, char* driver, std::size_t size) {
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  if (!ReplayDriverAnswer(name, ETHTOOL_GDRVINFO, &info, sizeof info)) {
    const std::uint64_t before = DeviceSnapshotGeneration();
    DriverNode node(name);
    if (node.fd() < 0) {
      MapiDebugPrint(kLogError, "GetIfiInfo() socket() failed! %s", std::strerror(errno));
      return false;
    }
    int rc = EthtoolIoctl(node.fd(), name, &info);
    int saved = errno;
    node.Release();
    if (rc < 0) {
      MapiDebugPrint(kLogError, "GetIfiInfo() ioctl() %s ETHTOOL_GDRVINFO failed! %d ", name, saved);
      return false;
    }
    RecordDriverAnswer(name, ETHTOOL_GDRVINFO, &info, sizeof info, before);
  }
  CopyText(driver, size, info.driver, sizeof info.driver);
  return true;
}

}  // namespace

IFI_INFO* InitIfiInfo(int sock, const char* name) {
  auto* entry = static_cast<IFI_INFO*>(std::calloc(1, sizeof(IFI_INFO)));
  if (entry == nullptr) return nullptr;
  CopyText(entry->ifi_name, sizeof entry->ifi_name, name);
  entry->ifi_mtu = 1500;
  std::uint8_t block[kPrivateBlockSize];
  std::memset(block, 0, sizeof block);
  if (ESXi_Ioctl(entry->ifi_name, PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block) >= 0) {
    entry->ifi_mtu = BlockWord(block, kPrivValue);
    std::memcpy(entry->ifi_haddr, block + kPrivMac, 6);
    MapiDebugPrint(kLogDetail, "InitIfiInfo: mtu = %d\n", static_cast<int>(entry->ifi_mtu));
  } else if (sock == -1) {
    std::uint8_t mac[8] = {};
    std::uint32_t rc = vyk_native_get_mac_address(entry->ifi_name, mac, sizeof mac);
    if (rc == 0) {
      std::memcpy(entry->ifi_haddr, mac, 6);
    } else {
      MapiDebugPrint(kLogError, "InitIfiInfo: vyk_native_get_mac_address(%s) returns %u\n", entry->ifi_name, rc);
    }
    std::uint32_t mtu = 0;
    rc = vyk_native_get_mtu(entry->ifi_name, &mtu);
    if (rc == 0) {
      entry->ifi_mtu = mtu;
    } else {
      MapiDebugPrint(kLogError, "InitIfiInfo: vyk_native_get_mtu(%s) returns %u\n", entry->ifi_name, rc);
    }
    MapiDebugPrint(kLogDetail, "InitIfiInfo: mtu = %d\n", static_cast<int>(entry->ifi_mtu));
  }
  const std::uint8_t* m = entry->ifi_haddr;
  MapiDebugPrint(kLogDetail,
                 "InitIfiInfo: current MAC addr = %2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x:%2.2x, len = %d\n", m[0],
                 m[1], m[2], m[3], m[4], m[5], m[6], m[7], entry->ifi_hlen);
  return entry;
}

IFI_INFO* GetIfiInfo() {
  MapiDebugPrint(kLogInfo, "GetIfiInfo: enter, family = 0x%x, doaliases = 0x%x\n", AF_INET, 1);
  int sock = skelder::platform::Socket(AF_INET, SOCK_DGRAM, 0);
  if (sock < 0) MapiDebugPrint(kLogInfo, "GetIfiInfo: socket() failed - sockfd=%d\n", sock);

  IFI_INFO* head = nullptr;
  IFI_INFO* tail = nullptr;
  int entries = 0;
  AppendNativeInstances(&head, &tail, &entries);

  std::vector<std::string> names;
  if (ScannedFolderNames(skelder::platform::kNicNodeDir, &names)) {
    for (const std::string& name : names) {
      if (name.compare(0, 5, "vmnic") != 0) continue;
      char driver[40] = {};
      // A node that cannot be opened or asked is left out; the walk goes on with the others.
      if (!NodeDriver(name.c_str(), driver, sizeof driver)) continue;
      if (!ListedDriver(driver)) continue;
      IFI_INFO* entry = InitIfiInfo(sock, name.c_str());
      if (entry == nullptr) continue;
      Append(&head, &tail, entry);
      ++entries;
    }
  }
  MapiDebugPrint(kLogInfo, "GetIfiInfo: entries = %d\n", entries);
  if (sock >= 0) skelder::platform::Close(sock);
  return head;
}

IFI_INFO* GetIfiList() {
  IFI_INFO* head = GetIfiInfo();
  for (const IFI_INFO* e = head; e != nullptr; e = e->ifi_next) {
    MapiDebugPrint(kLogInfo, "%s: %s %s %s\n", e->ifi_name, e->ip_addr, e->subnet_mask, e->default_gateway);
  }
  return head;
}

void FreeIfiList(IFI_INFO* head) {
  while (head != nullptr) {
    IFI_INFO* next = head->ifi_next;
    std::free(head);
    head = next;
  }
}

int ifi_pelmapi_print_all(const IFI_INFO* interfaces, AdapterLists* lists) {
  HandleBatch handles(lists);
  for (const IFI_INFO* e = interfaces; e != nullptr; e = e->ifi_next) {
    MapiDebugPrint(kLogInfo, "********** ifi_pelmapi_print_all: ifi_name = %s\n", e->ifi_name);
    if (std::strchr(e->ifi_name, ':') != nullptr) continue;  // an alias
    AdapterRecord* rec = AllocAdapterRecord();
    if (rec == nullptr) {
      MapiDebugPrint(kLogError, "ifi_pelmapi_print_all() memory allocation failed");
      continue;
    }
    if (FillAdapterFromIfi(rec, e) == 0) {
      FreeAdapterRecord(rec);
      continue;
    }
    AppendAdapterList(rec, &lists->phy_list.head, &lists->phy_list.tail);
    handles.Assign(rec);
    MapiDebugPrint(kLogError, "handle = %u, handle_count = %u\n", rec->handle, lists->handle_count);
  }
  return 0;
}

int FillAdapterFromIfi(AdapterRecord* rec, const IFI_INFO* ifi) {
  CopyText(rec->service_name, sizeof rec->service_name, ifi->ifi_name);
  HexText(rec->info.current_mac_addr, sizeof rec->info.current_mac_addr, ifi->ifi_haddr, 6);
  std::memcpy(rec->info.permanent_mac_addr, rec->info.current_mac_addr, sizeof rec->info.permanent_mac_addr);
  CopyText(rec->info.ip_addr, sizeof rec->info.ip_addr, ifi->ip_addr, 19);
  CopyText(rec->info.subnet_mask, sizeof rec->info.subnet_mask, ifi->subnet_mask, 19);
  if (rec->info.default_gateway[0] == '\0') {
    CopyText(rec->info.default_gateway, sizeof rec->info.default_gateway, ifi->default_gateway, 19);
  }
  rec->ipv6.Assign(RecordIpv6{ifi->ipv6, ifi->ipv6_gateway});
  rec->info.driver_loaded = ifi->ifi_flags & 1u;
  rec->mtu = ifi->ifi_mtu;
  if (rec->mtu == 0) return 1;
  return GetInfoFromEthtool(rec) != 0 ? 1 : 0;
}
