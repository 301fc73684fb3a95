#include "vykmapi/core/ethtool_info.h"

#include <linux/ethtool.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <typeinfo>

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

// The settings, link and pause requests of one refresh. Each stays as it is while the library
// writes nothing, like the driver information: within a host scan an interface is asked once and
// its answer kept. The node is opened only when a request must go to the driver.
class KeptRequests {
 public:
  explicit KeptRequests(const char* name) : name_(name) {}
  // The node's descriptor; -1 (errno set) when it cannot be opened.
  int Fd() {
    if (!node_) node_.emplace(name_);
    return node_->fd();
  }
  // The request's result: the kept answer (0), or what the driver answered.
  int Ask(std::uint32_t request, void* answer, std::size_t length) {
    if (ReplayDriverAnswer(name_, request, answer, length)) return 0;
    const std::uint64_t before = DeviceSnapshotGeneration();
    const int fd = Fd();
    if (fd < 0) return -1;
    const int rc = EthtoolIoctl(fd, name_, answer);
    if (rc >= 0) RecordDriverAnswer(name_, request, answer, length, before);
    return rc;
  }
  void Release() {
    if (node_) node_->Release();
  }

 private:
  const char* name_;
  std::optional<DriverNode> node_;
};

}  // namespace

int GetInfoFromEthtool(AdapterRecord* rec) {
  KeptRequests requests(rec->service_name);
  ethtool_cmd cmd{};
  cmd.cmd = ETHTOOL_GSET;
  // Kept settings were answered on the interface's node: it has one, and need not be opened.
  const bool settings_kept = ReplayDriverAnswer(rec->service_name, ETHTOOL_GSET, &cmd, sizeof cmd);
  const int fd = settings_kept ? 0 : requests.Fd();
  MapiDebugPrint(kLogInfo, "GetInfoFromEthtool: pAdapter->service_name = %s, intf = %s\n", rec->service_name,
                 rec->service_name);
  if (fd < 0) return get_native_device_info(rec);

  unsigned failed = 0;
  if (!settings_kept && requests.Ask(ETHTOOL_GSET, &cmd, sizeof cmd) < 0) {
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
    if (requests.Ask(ETHTOOL_GLINK, &link, sizeof link) < 0) {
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
  if (requests.Ask(ETHTOOL_GPAUSEPARAM, &pause, sizeof pause) < 0) {
    MapiDebugPrint(kLogError, "GetInfoFromEthtool() ioctl() %s ETHTOOL_GPAUSEPARAM failed! %s ", rec->service_name,
                   std::strerror(errno));
    failed |= 8;
  } else {
    rec->pause_flags = (pause.autoneg != 0 ? 0x80000000u : 0) | (pause.rx_pause != 0 ? 1u : 0) |
                       (pause.tx_pause != 0 ? 2u : 0);
    MapiDebugPrint(kLogError, "GetInfoFromEthtool: autoneg = 0x%x, rx_pause = 0x%x, tx_pause = 0x%x\n", pause.autoneg,
                   pause.rx_pause, pause.tx_pause);
  }
  requests.Release();

  for (std::uint64_t& word : rec->chip_u64) word = ~0ULL;
  std::memset(rec->chip_bytes_after_u64, 0, sizeof rec->chip_bytes_after_u64);
  // The record is dropped only when all four requests failed.
  return failed == 15 ? 0 : 1;
}

namespace {

// What the driver information answer gives a record, parsed once per kept answer (its texts
// are copied from the answer, which is at hand whenever the reading is).
struct DriverInfoReading final : KeptAnswerReading {
  std::uint32_t eedump_len = 0;
  std::uint32_t major = 0, minor = 0, build = 0;
  int bus_fields = 0;  // 3: bus, device, function; 4: with the domain before them
  std::uint32_t bus_numbers[4] = {};
  char ext_phy[sizeof AdapterRecord::ext_phy_fw_ver] = {};
};

void Parse(const ethtool_drvinfo& info, DriverInfoReading* r) {
  r->eedump_len = info.eedump_len;
  char version[sizeof info.version + 1];
  CopyText(version, sizeof version, info.version, sizeof info.version);
  unsigned major = 0, minor = 0, build = 0;
  ScanText(version, "%u.%u.%u", &major, &minor, &build);
  r->major = major;
  r->minor = minor;
  r->build = build;
  char bus_info[sizeof info.bus_info + 1] = {};
  std::memcpy(bus_info, info.bus_info, sizeof info.bus_info);
  unsigned a = 0, b = 0, c = 0, d = 0;
  r->bus_fields = ScanText(bus_info, "%x:%x.%x", &a, &b, &c);
  if (r->bus_fields != 3) {
    // What the first form read stays where the second does not read (as the log shows it).
    r->bus_fields = ScanText(bus_info, "%x:%x:%x.%x", &a, &b, &c, &d);
  }
  r->bus_numbers[0] = a;
  r->bus_numbers[1] = b;
  r->bus_numbers[2] = c;
  r->bus_numbers[3] = d;
  char fw_version[sizeof AdapterRecord::fw_version];  // as the record holds it
  CopyText(fw_version, sizeof fw_version, info.fw_version, sizeof info.fw_version);
  const char* phy = std::strstr(fw_version, "PHY:");
  if (phy == nullptr) phy = std::strstr(fw_version, "phy ");
  if (phy != nullptr) CopyText(r->ext_phy, sizeof r->ext_phy, phy + 4, 15);
}

}  // namespace

int EthtoolGetDrvInfo(AdapterRecord* rec) {
  // A kept answer fills all of `info`; the request is made up only when the driver is asked.
  ethtool_drvinfo info;
  const DriverInfoReading* reading = nullptr;
  if (const KeptAnswerReading* kept = nullptr;
      ReplayDriverAnswerAndReading(rec->service_name, ETHTOOL_GDRVINFO, &info, sizeof info, &kept)) {
    // Nothing derives from the reading: its type is compared, not searched for.
    if (kept != nullptr && typeid(*kept) == typeid(DriverInfoReading)) {
      reading = static_cast<const DriverInfoReading*>(kept);
    }
  } else {
    info = ethtool_drvinfo{};
    info.cmd = ETHTOOL_GDRVINFO;
    const std::uint64_t before = DeviceSnapshotGeneration();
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
    RecordDriverAnswer(rec->service_name, ETHTOOL_GDRVINFO, &info, sizeof info, before);
  }
  // The answer is parsed once while it is kept (the interface discovery keeps it without a reading).
  DriverInfoReading parsed;
  if (reading == nullptr) {
    Parse(info, &parsed);
    reading = &parsed;
    KeepReading(rec->service_name, ETHTOOL_GDRVINFO, std::make_unique<const DriverInfoReading>(parsed));
  }
  const DriverInfoReading& r = *reading;
  rec->nvram_size = r.eedump_len;
  MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: ioctl() %s ETHTOOL_GDRVINFO, eedump_len = 0x%x\n", rec->service_name,
                 r.eedump_len);
  CopyText(rec->info.product_name, sizeof rec->info.product_name, info.driver, sizeof info.driver);
  CopyText(rec->driver_name, sizeof rec->driver_name, info.driver, sizeof info.driver);
  MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: driver_name = %s\n", rec->driver_name);

  CopyText(rec->info.driver_version, sizeof rec->info.driver_version, info.version, sizeof info.version);
  rec->drv_major = r.major;
  rec->drv_minor = r.minor;
  rec->drv_build = r.build;

  const std::uint32_t* n = r.bus_numbers;
  if (r.bus_fields == 3) {
    rec->pci_bus = n[0];
    rec->pci_device = n[1];
    rec->function_no = n[2];
    MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: cnt = %d, bus = %d, dev = %d, func = %d\n", r.bus_fields,
                   static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]));
  } else {
    if (r.bus_fields == 4) {
      rec->pci_domain = n[0];
      rec->pci_bus = n[1];
      rec->pci_device = n[2];
      rec->function_no = n[3];
    }
    MapiDebugPrint(kLogInfo, "EthtoolGetDrvInfo: cnt = %d, domain = %d, bus = %d, dev = %d, func = %d\n", r.bus_fields,
                   static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3]));
  }

  CopyText(rec->fw_version, sizeof rec->fw_version, info.fw_version, sizeof info.fw_version);
  CopyText(rec->ext_phy_fw_ver, sizeof rec->ext_phy_fw_ver, r.ext_phy);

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
