#include "vykmapi/core/ethtool_info.h"

#include <linux/ethtool.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/native_info.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/base/text_scan.h"

namespace {

struct Code {
  std::uint32_t from;
  std::uint32_t to;
};

std::uint32_t Lookup(const Code* table, std::size_t n, std::uint32_t from, std::uint32_t otherwise) {
  for (std::size_t i = 0; i < n; ++i) {
    if (table[i].from == from) return table[i].to;
  }
  return otherwise;
}

constexpr Code kAdvertised[] = {{1, 3}, {2, 4}, {4, 5}, {8, 6}, {16, 7}, {32, 8}};
constexpr Code kLineSpeed[] = {{10, 1},    {100, 2},   {1000, 3},  {10000, 5},
                               {20000, 6}, {25000, 7}, {40000, 8}, {50000, 9}};

std::uint32_t MediaFromPort(std::uint32_t port, std::uint32_t supported) {
  switch (port) {
    case 0: return (supported & 0x400) != 0 ? 4 : 1;
    case 1: return 3;
    case 3: return 4;
    case 4: return 2;
    default: return kUnset;
  }
}

void ApplySettings(AdapterRecord* rec, const ethtool_cmd& cmd) {
  rec->adv_speed = Lookup(kAdvertised, std::size(kAdvertised), cmd.advertising, 0);
  const std::uint32_t speed = ethtool_cmd_speed(&cmd);
  rec->line_speed = Lookup(kLineSpeed, std::size(kLineSpeed), speed, 0);
  if (rec->line_speed != 0) rec->link_speed = speed * 1000;
  rec->duplex_mode = cmd.duplex == 0 ? 1 : cmd.duplex == 1 ? 2 : 0;
  rec->media_type = MediaFromPort(cmd.port, cmd.supported);
  MapiDebugPrint(kLogInfo, "GetInfoFromEthtool() for %s: media_type = %d", rec->service_name,
                 static_cast<int>(rec->media_type));
  if ((cmd.supported & 0x3) != 0) rec->max_speed = 10000000ULL;
  if ((cmd.supported & 0xC) != 0) rec->max_speed = 100000000ULL;
  if ((cmd.supported & 0x30) != 0) rec->max_speed = 1000000000ULL;
  if ((cmd.supported & 0x1000) != 0) rec->max_speed = 10000000000ULL;
  rec->phy_addr = cmd.phy_address;
  rec->autoneg = cmd.autoneg;
  if (rec->autoneg == 1) rec->adv_speed = 0;
}

}  // namespace

int GetInfoFromEthtool(AdapterRecord* rec) {
  DriverNode node(rec->service_name);
  const int fd = node.fd();
  MapiDebugPrint(kLogInfo, "GetInfoFromEthtool: pAdapter->service_name = %s, intf = %s\n", rec->service_name,
                 rec->service_name);
  if (fd < 0) return get_native_device_info(rec);

  unsigned failed = 0;
  ethtool_cmd cmd{};
  cmd.cmd = ETHTOOL_GSET;
  if (EthtoolIoctl(fd, rec->service_name, &cmd) < 0) {
    MapiDebugPrint(kLogError, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GSET failed! %s ", rec->service_name,
                   std::strerror(errno));
    failed |= 1;
  } else {
    ApplySettings(rec, cmd);
  }

  if (EthtoolGetDrvInfo(rec) < 0) failed |= 2;

  if (CanUseEthtoolGlink(rec) != 0) {
    ethtool_value link{};
    link.cmd = ETHTOOL_GLINK;
    if (EthtoolIoctl(fd, rec->service_name, &link) < 0) {
      MapiDebugPrint(kLogError, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GLINK failed! %s ", rec->service_name,
                     std::strerror(errno));
      failed |= 4;
    } else {
      rec->link_state = link.data != 0 ? kLinkUp : kLinkDown;
    }
  }

  MapiDebugPrint(kLogError, "GetInfoFromEthtool: DO_ETHTOOL_GPAUSEPARAM ******************************************\n");
  ethtool_pauseparam pause{};
  pause.cmd = ETHTOOL_GPAUSEPARAM;
  if (EthtoolIoctl(fd, rec->service_name, &pause) < 0) {
    MapiDebugPrint(kLogError, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GPAUSEPARAM failed! %s ", rec->service_name,
                   std::strerror(errno));
    failed |= 8;
  } else {
    rec->pause_flags = (pause.autoneg != 0 ? 0x80000000u : 0) | (pause.rx_pause != 0 ? 1u : 0) |
                       (pause.tx_pause != 0 ? 2u : 0);
    MapiDebugPrint(kLogError, "GetInfoFromEthtool: autoneg = 0x%x, rx_pause = 0x%x, tx_pause = 0x%x\n", pause.autoneg,
                   pause.rx_pause, pause.tx_pause);
  }
  node.Release();

  for (std::uint64_t& word : rec->chip_u64) word = ~0ULL;
  std::memset(rec->chip_bytes_after_u64, 0, sizeof rec->chip_bytes_after_u64);
  // The record is dropped only when all four requests failed.
  return failed == 15 ? 0 : 1;
}

int EthtoolGetDrvInfo(AdapterRecord* rec) {
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  if (!ReplayDriverAnswer(rec->service_name, ETHTOOL_GDRVINFO, &info, sizeof info)) {
    DriverNode node(rec->service_name);
    if (node.fd() < 0) {
      MapiDebugPrint(kLogError, "EthtoolGetDrvInfo: socket() failed! %s", std::strerror(errno));
      return -1;
    }
    int rc = EthtoolIoctl(node.fd(), rec->service_name, &info);
    int saved = errno;
    node.Release();
    if (rc < 0) {
      MapiDebugPrint(kLogError, "EthtoolGetDrvInfo: ioctl() %s ETHTOOL_GDRVINFO failed! %d, %s ", rec->service_name,
                     rc, std::strerror(saved));
      return rc;
    }
    RecordDriverAnswer(rec->service_name, ETHTOOL_GDRVINFO, &info, sizeof info);
  }
  rec->nvram_size = info.eedump_len;
  MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: ioctl() %s ETHTOOL_GDRVINFO, eedump_len = 0x%x\n", rec->service_name,
                 info.eedump_len);
  CopyText(rec->info.product_name, sizeof rec->info.product_name, info.driver, sizeof info.driver);
  CopyText(rec->driver_name, sizeof rec->driver_name, info.driver, sizeof info.driver);
  MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: driver_name = %s\n", rec->driver_name);

  CopyText(rec->info.driver_version, sizeof rec->info.driver_version, info.version, sizeof info.version);
  unsigned major = 0, minor = 0, build = 0;
  ScanText(rec->info.driver_version, "%u.%u.%u", &major, &minor, &build);
  rec->drv_major = major;
  rec->drv_minor = minor;
  rec->drv_build = build;

  char bus_info[sizeof info.bus_info + 1] = {};
  std::memcpy(bus_info, info.bus_info, sizeof info.bus_info);
  unsigned a = 0, b = 0, c = 0, d = 0;
  int cnt = ScanText(bus_info, "%x:%x.%x", &a, &b, &c);
  if (cnt == 3) {
    rec->pci_bus = a;
    rec->pci_device = b;
    rec->function_no = c;
    MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: cnt = %d, bus = %d, dev = %d, func = %d\n", cnt,
                   static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
  } else {
    cnt = ScanText(bus_info, "%x:%x:%x.%x", &a, &b, &c, &d);
    if (cnt == 4) {
      rec->pci_domain = a;
      rec->pci_bus = b;
      rec->pci_device = c;
      rec->function_no = d;
    }
    MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: cnt = %d, domain = %d, bus = %d, dev = %d, func = %d\n", cnt,
                   static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
  }

  CopyText(rec->fw_version, sizeof rec->fw_version, info.fw_version, sizeof info.fw_version);
  rec->ext_phy_fw_ver[0] = '\0';
  const char* phy = std::strstr(rec->fw_version, "PHY:");
  std::size_t skip = 4;
  if (phy == nullptr) phy = std::strstr(rec->fw_version, "phy ");
  if (phy != nullptr) {
    CopyText(rec->ext_phy_fw_ver, sizeof rec->ext_phy_fw_ver, phy + skip, 15);
  }

  if (IsSupportedDriver(rec) == 0 || rec->support_word == 1) {
    // A record the PCI scan found unsupported stays so when its driver data is refreshed.
    rec->info.nic_type = kNicUnsupported;
  } else if (std::strcmp(rec->driver_name, "pwf2") == 0) {
    rec->info.nic_type = kNicGigabit;
  } else if (std::strcmp(rec->driver_name, "pwf2x") == 0) {
    rec->info.nic_type = kNicTenGig;
  } else if (rec->native_kind == kNativeCurrent) {
    rec->info.nic_type = kNicCurrent;
  } else {
    rec->info.nic_type = kNicTenGig;
  }
  return 0;
}
