#include "vykmapi/core/driver_helpers.h"

#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <strings.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "runtime/crc32_table.h"
#include "vykmapi/core/adapter_names.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/gigabit/ruvo_chips.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/host/pci_scan.h"
#include "vykmapi/core/text_format.h"
#include "vykmapi/vykmapi.h"

namespace {

std::string DriverInfoPath(const AdapterRecord* rec) {
  return std::string(kLegacyInfoDir) + "/" + rec->service_name + ".info";
}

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

std::uint32_t LegacyCommand(AdapterRecord* rec, LegacyRequest* block, int* err) {
  FormatText(block->name, sizeof block->name, "%s", rec->service_name);
  return DoNicIOCTL(rec, kIoctlLegacyPrivate, block, err);
}

int RuvoPhyRd(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) {
  InterfaceRequest req;
  FillInterfaceRequest(&req, rec->service_name, nullptr);
  auto* mii = reinterpret_cast<mii_ioctl_data*>(req.inline_data);
  int err = 0;
  if (DoNicIOCTL(rec, SIOCGMIIPHY, &req, &err) != VYKMAPI_OK) return 0;
  mii->reg_num = static_cast<std::uint16_t>(reg);
  if (DoNicIOCTL(rec, SIOCGMIIREG, &req, &err) != VYKMAPI_OK) return 0;
  *value = mii->val_out;
  return 1;
}

int RuvoPhyWr(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) {
  InterfaceRequest req;
  FillInterfaceRequest(&req, rec->service_name, nullptr);
  auto* mii = reinterpret_cast<mii_ioctl_data*>(req.inline_data);
  int err = 0;
  if (DoNicIOCTL(rec, SIOCGMIIPHY, &req, &err) != VYKMAPI_OK) return 0;
  mii->reg_num = static_cast<std::uint16_t>(reg);
  mii->val_in = static_cast<std::uint16_t>(value);
  return DoNicIOCTL(rec, SIOCSMIIREG, &req, &err) == VYKMAPI_OK ? 1 : 0;
}

std::uint32_t SetLoopback(AdapterRecord* rec, std::uint32_t command, std::uint32_t argument) {
  LegacyRequest block{};
  block.command = command;
  if (command == kLegacyExtLoopbackOn) block.arg = argument;
  int err = 0;
  std::uint32_t status = LegacyCommand(rec, &block, &err);
  if (status != VYKMAPI_OK) MapiDebugPrint(kLogError, "SetLoopback() cmd %u failed %u", command, status);
  return status;
}

std::uint32_t TestDrvInt(AdapterRecord* rec) {
  LegacyRequest block{};
  block.command = kLegacyInterruptTest;
  int err = 0;
  std::uint32_t status = LegacyCommand(rec, &block, &err);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "TestDrvInt() failed %u", status);
    return status;
  }
  if (block.arg != 1) {
    MapiDebugPrint(kLogError, "TestDrvInt() test failed");
    return VYKMAPI_TEST_INTERRUPT_FAILED;
  }
  MapiDebugPrint(kLogError, "TestDrvInt() test passed");
  return VYKMAPI_OK;
}

std::uint32_t DoNicLpbkTest(AdapterRecord* rec, std::uint8_t mode, std::uint8_t argument) {
  MapiDebugPrint(kLogInfo, "Enter DoNicLpbkTest()");
  MapiDebugPrint(kLogInfo, "Sending DoNicLpbkTest\n");
  LegacyRequest block{};
  block.command = kLegacyDriverLoopback;
  block.arg = std::uint32_t{mode} | (std::uint32_t{argument} << 8);
  int err = 0;
  std::uint32_t status = LegacyCommand(rec, &block, &err);
  if (status != VYKMAPI_OK) MapiDebugPrint(kLogError, "DoNicLpbkTest(%u) failed! uRet=%u err=%d", mode, status, err);
  return status;
}

int SuspendGallnicDriver(AdapterRecord* rec) {
  if (IsEthtoolDriver(rec) != 0) return 1;
  LegacyRequest block{};
  block.command = kLegacySuspend;
  int err = 0;
  return LegacyCommand(rec, &block, &err) == VYKMAPI_OK ? 1 : 0;
}

int ResumeGallnicDriver(AdapterRecord* rec) {
  if (IsEthtoolDriver(rec) != 0) return 1;
  LegacyRequest block{};
  block.command = kLegacyResume;
  int err = 0;
  return LegacyCommand(rec, &block, &err) == VYKMAPI_OK ? 1 : 0;
}

void GetInfoExFromEthtool(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info) {
  MapiDebugPrint(kLogInfo, "GetInfoFromEthtool: pAdapter->service_name = %s, intf = %s\n", rec->service_name,
                 rec->service_name);
  int fd = OpenDriverNode(rec->service_name);
  if (fd < 0) {
    MapiDebugPrint(kLogError, "GetInfoExFromEthtool() socket() failed! %s", std::strerror(errno));
    return;
  }
  ethtool_wolinfo wol{};
  wol.cmd = ETHTOOL_GWOL;
  if (EthtoolIoctl(fd, rec->service_name, &wol) < 0) {
    MapiDebugPrint(kLogError, "GetInfoExFromEthtool() ioctl() %s ETHTOOL_GWOLfailed! %s ", rec->service_name,
                   std::strerror(errno));
  } else {
    info->wol_enabled = (wol.wolopts & 0x7F) != 0 && wol.supported != 0 ? 1 : 0;
  }
  skelder::platform::Close(fd);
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

int GetGallnicDrvInfo(AdapterRecord* rec, RUVO_DRV_INFO* info, std::uint32_t size) {
  if (std::strcmp(rec->driver_name, "gallnic") != 0 || size < sizeof(RUVO_DRV_INFO)) return 0;
  return GetDrvInfo(rec, info);
}

namespace {

std::uint32_t ClockCode(const char* word) {
  struct Row {
    const char* text;
    std::uint32_t code;
  };
  for (const Row& r : {Row{"33MHz", 128}, Row{"50MHz", 130}, Row{"66MHz", 132}, Row{"100MHz", 134}, Row{"133MHz", 135}}) {
    if (std::strcmp(word, r.text) == 0) return r.code;
  }
  return 0;
}

void ParseBusSpeed(char* value, RUVO_DRV_INFO* info) {
  char* save = nullptr;
  char* words[3] = {};
  int n = 0;
  for (char* w = strtok_r(value, " ,", &save); w != nullptr && n < 3; w = strtok_r(nullptr, " ,", &save)) words[n++] = w;
  for (int i = 0; i < n; ++i) {
    if (std::strcmp(words[i], "32-bit") == 0) info->bus_width = 1;
    else if (std::strcmp(words[i], "64-bit") == 0) info->bus_width = 2;
    else if (std::strcmp(words[i], "PCI") == 0) info->bus_type = 1;
    else if (std::strcmp(words[i], "PCIX") == 0) info->bus_type = 2;
    else if (info->bus_type == 1 || info->bus_type == 2) info->bus_clock = ClockCode(words[i]);
  }
}

bool ParseMac(const char* value, std::uint8_t mac[6]) {
  unsigned b[6];
  if (std::sscanf(value, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) return false;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<std::uint8_t>(b[i]);
  return true;
}

std::uint32_t SpeedAdvertised(const char* value) {
  struct Row {
    const char* text;
    std::uint32_t code;
  };
  std::uint32_t code = 0;
  for (const Row& r : {Row{"10half", 3}, Row{"10full", 4}, Row{"100half", 5}, Row{"100full", 6}, Row{"1000half", 7},
                       Row{"1000full", 8}}) {
    if (std::strstr(value, r.text) != nullptr) code = r.code;
  }
  return code;
}

}  // namespace

int GetDrvInfo(AdapterRecord* rec, RUVO_DRV_INFO* info) {
  const std::string path = DriverInfoPath(rec);
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit);
  if (f == nullptr) {
    MapiDebugPrint(kLogError, "GetDrvInfo() fopen() %s failed! %d", path.c_str(), errno);
    return 0;
  }
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char* tab = std::strchr(line, '\t');
    if (tab == nullptr) continue;
    *tab = '\0';
    char* value = tab + 1;
    while (*value == '\t') ++value;
    if (char* nl = std::strchr(value, '\n')) *nl = '\0';
    const char* key = line;
    auto is = [&](const char* k) { return ::strcasecmp(key, k) == 0; };
    const unsigned long number = std::strtoul(value, nullptr, 0);
    if (is("PCI_Vendor")) info->vendor_id = static_cast<std::uint16_t>(number);
    else if (is("PCI_Device_ID")) info->device_id = static_cast<std::uint16_t>(number);
    else if (is("PCI_Subsystem_Vendor")) info->subsys_vendor_id = static_cast<std::uint16_t>(number);
    else if (is("PCI_Subsystem_ID")) info->subsys_id = static_cast<std::uint16_t>(number);
    else if (is("PCI_Bus")) info->bus = static_cast<std::uint32_t>(number);
    else if (is("PCI_Slot")) info->slot = static_cast<std::uint32_t>(number);
    else if (is("PCI_Function")) info->function = static_cast<std::uint32_t>(number);
    else if (is("Memory")) info->memory = static_cast<std::uint32_t>(number);
    else if (is("IRQ")) info->irq = static_cast<std::uint32_t>(number);
    else if (is("PCI_Bus_Speed")) ParseBusSpeed(value, info);
    else if (is("Driver_Version")) {
      std::snprintf(rec->info.driver_version, sizeof rec->info.driver_version, "%.39s", value);
      unsigned a = 0, b = 0, c = 0;
      if (std::sscanf(value, "%u.%u.%u", &a, &b, &c) == 3) {
        rec->drv_major = a;
        rec->drv_minor = b;
        rec->drv_build = c;
        info->drv_major = a;
        info->drv_minor = b;
      }
    } else if (is("Current_HWaddr")) ParseMac(value, info->current_mac);
    else if (is("Permanent_HWaddr")) ParseMac(value, info->permanent_mac);
    else if (is("Link")) info->link = std::strcmp(value, "up") == 0 ? kLinkUp : kLinkDown;
    else if (is("Auto_Negotiate")) {
      if (std::strcmp(value, "on") == 0) {
        info->autoneg_off = 0;
        info->advertisement = 0;
      } else {
        info->autoneg_off = 1;
      }
    } else if (is("Speed_Advertisement")) {
      if (info->autoneg_off != 0) info->advertisement = SpeedAdvertised(value);
    } else if (is("Speed")) {
      info->speed = std::strcmp(value, "n/a") == 0 ? 0
                    : number == 10 ? 1 : number == 100 ? 2 : number == 1000 ? 3 : number == 10000 ? 5 : 0;
    } else if (is("Duplex")) {
      info->duplex = std::strcmp(value, "half") == 0 ? 1 : std::strcmp(value, "full") == 0 ? 2 : 0;
    } else if (is("State")) {
      if (std::strcmp(value, "up") == 0) {
        info->state = 0;
        rec->info.driver_loaded = 1;
      } else if (std::strcmp(value, "suspended") == 0) {
        info->state = 5;
        rec->info.driver_loaded = 1;
      } else if (std::strcmp(value, "down") == 0) {
        info->state = 0;
        rec->info.driver_loaded = 0;
      }
    }
  }
  std::fclose(f);
  info->function_word = rec->function_no;
  info->media_word = rec->media_type;
  if (rec->info.driver_loaded == 0) return 0;
  MapiDebugPrint(kLogInfo, "GetDrvInfo: pAdapter->service_name = %s, intf = %s\n", rec->service_name,
                 rec->service_name);
  int fd = OpenDriverNode(rec->service_name);
  if (fd < 0) {
    MapiDebugPrint(kLogError, "GetDrvInfo() socket() failed! %s", std::strerror(errno));
    return 0;
  }
  ethtool_cmd cmd{};
  cmd.cmd = ETHTOOL_GSET;
  int rc = EthtoolIoctl(fd, rec->service_name, &cmd);
  int saved = errno;
  skelder::platform::Close(fd);
  if (rc < 0) {
    MapiDebugPrint(kLogError, "GetDrvInfo() ioctl() %s ETHTOOL_GSET failed! %s ", rec->service_name,
                   std::strerror(saved));
    return 0;
  }
  switch (cmd.port) {
    case 0: rec->media_type = 1; break;
    case 1: rec->media_type = 3; break;
    case 3: rec->media_type = 4; break;
    case 4: rec->media_type = 2; break;
    default: rec->media_type = kUnset; break;
  }
  return 1;
}

int GetPlorInfo(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info) {
  if (std::strcmp(rec->driver_name, "gallnic") != 0 || info->version < 4) {
    MapiDebugPrint(kLogError, "GetPlorInfo() version %u not supported", info->version);
    return 0;
  }
  const std::string path = DriverInfoPath(rec);
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit);
  if (f == nullptr) {
    MapiDebugPrint(kLogError, "GetPlorInfo() fopen() %s failed! %d", path.c_str(), errno);
    return 0;
  }
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char key[64] = {}, value[64] = {};
    if (std::sscanf(line, "%63[^\t]\t%63s", key, value) != 2 || info->version != 4) continue;
    if (::strcasecmp(key, "VLAN") == 0) info->vlan = std::strcmp(value, "on") == 0 ? 1 : 0;
    if (::strcasecmp(key, "Wake_On_LAN") == 0) info->wol_enabled = std::strcmp(value, "on") == 0 ? 1 : 0;
  }
  std::fclose(f);
  return 1;
}

void FillPLORAdapterInfo(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info, const RUVO_DRV_INFO* drv) {
  std::memset(reinterpret_cast<std::uint8_t*>(info) + 4, 0, 112);
  info->pci_bus = drv->bus;
  info->pci_device = drv->slot;
  info->function_no = drv->function;
  info->vendor_id = drv->vendor_id;
  info->device_id = drv->device_id;
  info->subsys_vendor_id = drv->subsys_vendor_id;
  info->subsys_id = drv->subsys_id;
  info->mem_base_low = drv->memory;
  info->irq_line = drv->irq;
  info->bus_type = drv->bus_type;
  std::uint32_t speed = drv->bus_width;
  if (drv->bus_type == 2 && (drv->bus_clock & 0x80) != 0) {
    switch (drv->bus_clock & 0x1F) {
      case 0: speed = 1; break;
      case 2: speed = 5; break;
      case 4: speed = 2; break;
      case 6: speed = 4; break;
      case 7: speed = 3; break;
      default: speed = 0; break;
    }
  }
  info->bus_speed = speed;
  info->chip_rev = GetChipRevId(rec);
  std::memcpy(info->permanent_mac, drv->permanent_mac, 6);
  std::memcpy(info->current_mac, drv->current_mac, 6);
  info->link_state = drv->link;
  info->line_speed = drv->speed;
  info->duplex_mode = drv->duplex;
  info->drv_major = drv->drv_major;
  info->drv_minor = drv->drv_minor;
  MapiDebugPrint(kLogInfo, "FillPLORAdapterInfo() pRuvoInfo->Mode 0x%08X, pRuvoInfo->ClockEx 0x%08X", drv->bus_type,
                 drv->bus_clock);
}

std::uint32_t CanDoDiag(std::uint32_t handle, std::uint32_t* in_diag, AdapterRecord* copy) {
  MapiDebugPrint(kLogInfo, "Enter CanDoDiag()");
  *in_diag = 0;
  LibraryLock lock;
  std::uint32_t status = LookupLocked("CanDoDiag", handle, {&pelmapi.phy_list}, copy, nullptr,
                                      ": invalid adapter handle");
  if (status != VYKMAPI_OK) return status;
  *in_diag = copy->hMutex != -1 ? 1 : 0;
  lock.Release();
  MapiDebugPrint(kLogInfo, "CanDoDiag() return VYKMAPI_OK");
  return VYKMAPI_OK;
}

std::uint32_t ValidateDiag(std::uint32_t handle, AdapterRecord* copy) {
  std::uint32_t in_diag = 0;
  std::uint32_t status = CanDoDiag(handle, &in_diag, copy);
  if (status != VYKMAPI_OK) return status;
  if (in_diag == 0) return VYKMAPI_NO_DIAG_ACCESS_RIGHT;
  if (copy->vendor_id != skelder::product::kMakerVendorId && copy->vendor_id != skelder::product::kPelorinVendorId) {
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (IsSupportedDriver(copy) == 0) {
    MapiDebugPrint(kLogError, "ValidateDiag() return VYKMAPI_NOT_SUPPORTED_DRV");
    return VYKMAPI_NOT_SUPPORTED_DRV;
  }
  return VYKMAPI_OK;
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

std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t crc) {
  return skelder::runtime::Crc32Update(crc, bytes, length);
}

std::uint32_t ByteSwap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

void ByteSwapDwords(std::uint32_t* words, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) words[i] = ByteSwap32(words[i]);
}

const char* GetMultiStringEntry(const char* list, int n) {
  if (list == nullptr || n <= 0) return nullptr;
  for (int i = 1; *list != '\0'; ++i) {
    if (i == n) return list;
    list += std::strlen(list) + 1;
  }
  return nullptr;
}

int IsPCIE(const AdapterRecord* rec) {
  switch (rec->info.nic_type) {
    case kNicGigabit:
    case kNicTenGig:
    case kNicCurrent:
      return 1;
    default: break;
  }
  const PciDevRecord* dev = FindPciDevRecord(rec);
  if (dev == nullptr) return 0;
  std::uint32_t at = dev->config[0x34] & 0xFC;
  const std::uint32_t limit = dev->config_size <= sizeof dev->config ? dev->config_size : sizeof dev->config;
  for (int hops = 0; at >= 0x40 && at + 1 < limit && hops < 48; ++hops) {
    MapiDebugPrint(kLogInfo, "IsPCIE: uVal of 0x%x = 0x%x\r\n", at, dev->config[at]);
    if (dev->config[at] == 0x10) return 1;
    at = dev->config[at + 1] & 0xFC;
  }
  return 0;
}

int IsSupportedRuvoAsic(const AdapterRecord* rec) {
  // The legacy chips of the earlier adapter line (nic_type 2, which discovery never assigns).
  if (rec->info.nic_type != kNicLegacyGigabit || rec->vendor_id != skelder::product::kPelorinVendorId ||
      IsKwaaDevice(rec) != 0) {
    return 0;
  }
  const std::uint32_t chip = RuvoChipOf(rec);
  if (chip <= kRuvoLastAsicRevision) return 1;
  for (std::uint32_t id : {kRuvoThornlea, kRuvoTellburyA, kRuvoTellburyB, kRuvoKwan, kRuvoHarlow, kRuvoKwap, kRuvoKwaq,
                           kRuvoKwar, kRuvoHollinA, kRuvoMiravel, kRuvoHollinB}) {
    if (chip == id) return 1;
  }
  return 0;
}

int IsRuvoAsicRev8(const AdapterRecord* rec) {
  return rec->info.nic_type == kNicLegacyGigabit && (rec->chip_rev_id >> 12) == 8 ? 1 : 0;
}

std::uint32_t LegacyRegisterBase(const AdapterRecord*) { return 0; }

int IsDHCP(const char* interface) {
  for (const char* folder : {"/etc/sysconfig/network-scripts", "/etc/sysconfig/network"}) {
    const std::string path = std::string(folder) + "/ifcfg-" + interface;
    std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit);
    if (f == nullptr) continue;
    char line[256];
    int dhcp = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
      char value[64] = {};
      if (std::sscanf(line, " BOOTPROTO = %63s", value) != 1 && std::sscanf(line, " BOOTPROTO=%63s", value) != 1) continue;
      dhcp = std::strcmp(value, "DHCP") == 0 || std::strcmp(value, "\"DHCP\"") == 0 || std::strcmp(value, "'DHCP'") == 0;
    }
    std::fclose(f);
    return dhcp;
  }
  return 0;
}

int isVnic(const char* interface) {
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/proc/net/vlan/config"), skelder::platform::kHostFileLimit);
  if (f == nullptr) return 0;
  char line[256];
  int found = 0;
  while (found == 0 && std::fgets(line, sizeof line, f) != nullptr) {
    char name[64] = {};
    if (std::sscanf(line, "%63s", name) == 1 && std::strcmp(name, interface) == 0) found = 1;
  }
  std::fclose(f);
  return found;
}

int checkGatewayRoute(const char* interface) {
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/proc/net/route"), skelder::platform::kHostFileLimit);
  if (f == nullptr) return 0;
  char line[256];
  int found = 0;
  while (found == 0 && std::fgets(line, sizeof line, f) != nullptr) {
    char name[64] = {};
    unsigned dest = 0, gateway = 0, flags = 0;
    if (std::sscanf(line, "%63s %x %x %x", name, &dest, &gateway, &flags) == 4 && std::strcmp(name, interface) == 0 &&
        (flags & 3) == 3) {
      found = 1;
    }
  }
  std::fclose(f);
  return found;
}

std::uint32_t IsPciNetDevice(const char* interface, std::uint32_t* answer) {
  *answer = 0;
  if (std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/etc/vmware-release"), skelder::platform::kHostFileLimit)) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      if (std::strstr(line, "VMware ESX") != nullptr) *answer = 1;
    }
    std::fclose(f);
    if (*answer != 0) return VYKMAPI_OK;
  }
  std::string path = std::string("/sys/class/net/") + interface + "/device/modalias";
  if (std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath(path), skelder::platform::kHostFileLimit)) {
    char line[256] = {};
    if (std::fgets(line, sizeof line, f) != nullptr && std::strstr(line, "pci") != nullptr) *answer = 1;
    std::fclose(f);
  }
  return VYKMAPI_OK;
}

int IsAllDigits(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return 0;
  }
  return 1;
}
