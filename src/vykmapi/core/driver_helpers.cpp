#include "vykmapi/core/driver_helpers.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/product_data.h"
#include "platform/sys.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/adapter_names.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/vykmapi.h"

namespace {

unsigned MaxSpeedCode(std::uint64_t max_speed) {
  switch (max_speed) {
    case 10000000ULL: return 1;
    case 100000000ULL: return 2;
    case 1000000000ULL: return 3;
    case 10000000000ULL: return 5;
    default: return 0;
  }
}

bool LinkSpeedFromLineSpeed(std::uint32_t line_speed, std::uint32_t* kbps) {
  switch (line_speed) {
    case 1: *kbps = 10000; return true;
    case 2: *kbps = 100000; return true;
    case 3: *kbps = 1000000; return true;
    case 5: *kbps = 10000000; return true;
    default: return false;
  }
}

}  // namespace

int IoctlWithLog(int fd, unsigned long request, void* arg, const char* caller) {
  int rc = skelder::platform::Ioctl(fd, request, arg);
  if (rc < 0) MapiDebugPrint(kLogError, "%s: ioctl() %d failed: %s", caller, static_cast<int>(request),
                             std::strerror(errno));
  return rc;
}

std::uint32_t DoNicIOCTL(AdapterRecord* rec, unsigned long request, void* ifreq, int* err) {
  *err = 0;
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogError, "DoNicIOCTL(): %s miniport driver is not installed", rec->service_name);
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  if (rec->fd == -1) {
    int sock = skelder::platform::Socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) {
      *err = errno;
      MapiDebugPrint(kLogError, "DoNicIOCTL() %s socket() failed! %s", rec->service_name, std::strerror(errno));
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    rec->fd = sock;
  }
  if (skelder::platform::Ioctl(rec->fd, request, ifreq) < 0) {
    *err = errno;
    MapiDebugPrint(kLogError, "DoNicIOCTL() %s ioctl() 0x%08lX failed! %s", rec->service_name, request,
                   std::strerror(errno));
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  return VYKMAPI_OK;
}

void GetInfoExFromEthtool(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info) {
  MapiDebugPrint(kLogInfo, "GetInfoFromEthtool: pAdapter->service_name = %s, intf = %s\n", rec->service_name,
                 rec->service_name);
  ethtool_wolinfo wol{};
  wol.cmd = ETHTOOL_GWOL;
  // The wake settings stay as they are while the library writes nothing: within a host scan they
  // are asked once per interface (a kept answer was given on the interface's node: it has one).
  // Kept are the two words read below.
  std::uint32_t kept[2] = {};
  if (ReplayDriverAnswer(rec->service_name, ETHTOOL_GWOL, kept, sizeof kept)) {
    wol.supported = kept[0];
    wol.wolopts = kept[1];
  } else {
    DriverNode node(rec->service_name);
    if (node.fd() < 0) {
      MapiDebugPrint(kLogError, "GetInfoExFromEthtool() socket() failed! %s", std::strerror(errno));
      return;
    }
    const std::uint64_t before = DeviceSnapshotGeneration();
    if (EthtoolIoctl(node.fd(), rec->service_name, &wol) < 0) {
      MapiDebugPrint(kLogError, "GetInfoExFromEthtool() ioctl() %s ETHTOOL_GWOLfailed! %s ", rec->service_name,
                     std::strerror(errno));
      return;
    }
    kept[0] = wol.supported;
    kept[1] = wol.wolopts;
    RecordDriverAnswer(rec->service_name, ETHTOOL_GWOL, kept, sizeof kept, before);
  }
  info->wol_enabled = (wol.wolopts & 0x7F) != 0 && wol.supported != 0 ? 1 : 0;
}

void FillEthtoolAdapterInfoEx(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info) {
  info->vlan = 0;
  info->pci_bus = rec->pci_bus;
  info->pci_device = rec->pci_device;
  info->function_no = rec->function_no;
  info->vendor_id = rec->vendor_id;
  info->device_id = rec->device_id;
  info->subsys_vendor_id = rec->subsys_vendor_id;
  info->subsys_id = rec->subsys_id;
  info->mem_base_low = rec->mem_base_low;
  info->mem_base_high = rec->mem_base_high;
  info->phy_id = rec->phy_id;
  info->phy_addr = rec->phy_addr;
  info->irq_line = rec->irq_line;
  info->chip_rev = GetChipRevId(rec);
  std::uint8_t mac[kMacTextSize / 2 + 1] = {};
  char text[kMacTextSize + 1] = {};
  std::memcpy(text, rec->info.permanent_mac_addr, kMacTextSize);
  if (std::strlen(text) > 16) text[16] = '\0';  // eight bytes at most
  hex_str_to_bytes(text, mac);
  std::memcpy(info->permanent_mac, mac, sizeof info->permanent_mac);
  std::memcpy(info->current_mac, mac, sizeof info->current_mac);
  info->media_type = rec->media_type;
  info->line_speed = rec->line_speed;
  info->duplex_mode = rec->duplex_mode;
  info->link_state = rec->link_state;
  if (rec->info.driver_loaded != 0) info->driver_not_loaded = 0;
  info->drv_major = rec->drv_major;
  info->drv_minor = rec->drv_minor;
  info->supported_flag = rec->supported_flag;
  info->adv_speed = rec->adv_speed;
  info->autoneg_off = rec->autoneg == 0 ? 1 : 0;
  info->max_speed_code = MaxSpeedCode(rec->max_speed);
  LinkSpeedFromLineSpeed(rec->line_speed, &info->link_speed);
}

int GetIfFlags(int fd, void* ifreq, std::uint16_t* flags) {
  if (IoctlWithLog(fd, SIOCGIFFLAGS, ifreq, "GetIfFlags") < 0) return -1;
  std::memcpy(flags, static_cast<std::uint8_t*>(ifreq) + kIfNameSize, sizeof *flags);
  return 0;
}

namespace {

int ChangeIfFlags(int fd, void* ifreq, std::uint16_t set, std::uint16_t clear, const char* caller) {
  std::uint16_t flags = 0;
  if (IoctlWithLog(fd, SIOCGIFFLAGS, ifreq, caller) < 0) return -1;
  std::memcpy(&flags, static_cast<std::uint8_t*>(ifreq) + kIfNameSize, sizeof flags);
  flags = static_cast<std::uint16_t>((flags | set) & ~clear);
  std::memcpy(static_cast<std::uint8_t*>(ifreq) + kIfNameSize, &flags, sizeof flags);
  return IoctlWithLog(fd, SIOCSIFFLAGS, ifreq, caller) < 0 ? -1 : 0;
}

}  // namespace

int SetIfFlags(int fd, void* ifreq, std::uint16_t flags) { return ChangeIfFlags(fd, ifreq, flags, 0, "SetIfFlags"); }

int ClrIfFlags(int fd, void* ifreq, std::uint16_t flags) { return ChangeIfFlags(fd, ifreq, 0, flags, "ClrIfFlags"); }
