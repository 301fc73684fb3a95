#include "vykmapi/earlier/legacy_driver.h"

#include <linux/mii.h>
#include <linux/sockios.h>
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/core/adapter_names.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/vykmapi.h"

namespace {

std::string DriverInfoPath(const AdapterRecord* rec) {
  return std::string(kLegacyInfoDir) + "/" + rec->service_name + ".info";
}

}  // namespace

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
