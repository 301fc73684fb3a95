#include "vykmapi/entries/stats_readers.h"

#include <linux/ethtool.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "platform/sys.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

// The driver's counters: name i names value i.
class Counters {
 public:
  std::uint32_t count() const { return count_; }
  // Terminated copy of name i.
  const char* Name(std::uint32_t i) {
    std::memcpy(name_, strings_.get() + kStringsHeader + std::size_t{i} * ETH_GSTRING_LEN, ETH_GSTRING_LEN);
    name_[ETH_GSTRING_LEN] = '\0';
    return name_;
  }
  std::uint64_t Value(std::uint32_t i) const {
    std::uint64_t v;
    std::memcpy(&v, values_.get() + kStatsHeader + std::size_t{i} * 8, sizeof v);
    return v;
  }

  // GDRVINFO for the count, GSTATS and GSTRINGS; false (logged with `reader`) on any failure.
  bool Fetch(const AdapterRecord* rec, const char* reader);

 private:
  static constexpr std::size_t kStatsHeader = sizeof(ethtool_stats);      // cmd, n_stats
  static constexpr std::size_t kStringsHeader = sizeof(ethtool_gstrings);  // cmd, string_set, len

  std::unique_ptr<std::uint8_t[]> values_;
  std::unique_ptr<std::uint8_t[]> strings_;
  std::uint32_t count_ = 0;
  char name_[ETH_GSTRING_LEN + 1];
};

static_assert(sizeof(ethtool_stats) == 8 && sizeof(ethtool_gstrings) == 12);

bool FetchOn(int fd, const AdapterRecord* rec, const char* reader, std::unique_ptr<std::uint8_t[]>* values,
             std::unique_ptr<std::uint8_t[]>* strings, std::uint32_t* count) {
  const char* name = rec->service_name;
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  if (const int rc = EthtoolIoctl(fd, name, &info); rc < 0) {
    MapiDebugPrint(kLogError, "%s() ioctl() %s ETHTOOL_GDRVINFO failed! %d ", reader, name, rc);
    return false;
  }
  const std::uint32_t n = info.n_stats;
  MapiDebugPrint(kLogInfo, "%s() ioctl() %s n_stats=%d", reader, name, static_cast<int>(n));
  if (n > kMaxEthtoolStats) {
    MapiDebugPrint(kLogError, "%s() %s reports %u statistics, more than %u; not read\n", reader, name, n,
                   kMaxEthtoolStats);
    return false;
  }
  const std::size_t values_size = sizeof(ethtool_stats) + std::size_t{n} * 8;
  values->reset(new (std::nothrow) std::uint8_t[values_size]());
  if (*values == nullptr) {
    MapiDebugPrint(kLogError, "%s() statistics buffer: out of memory\n", reader);
    return false;
  }
  auto* stats = reinterpret_cast<ethtool_stats*>(values->get());
  stats->cmd = ETHTOOL_GSTATS;
  stats->n_stats = n;
  if (EthtoolIoctl(fd, name, stats) < 0) {
    MapiDebugPrint(kLogError, "%s() ioctl() %s ETHTOOL_GSTATS failed! %s (%d) ", reader, name, std::strerror(errno),
                   errno);
    return false;
  }
  const std::size_t strings_size = sizeof(ethtool_gstrings) + std::size_t{n} * ETH_GSTRING_LEN;
  strings->reset(new (std::nothrow) std::uint8_t[strings_size]());
  if (*strings == nullptr) {
    MapiDebugPrint(kLogError, "%s() names buffer: out of memory\n", reader);
    return false;
  }
  auto* names = reinterpret_cast<ethtool_gstrings*>(strings->get());
  names->cmd = ETHTOOL_GSTRINGS;
  names->string_set = ETH_SS_STATS;
  names->len = n;
  if (EthtoolIoctl(fd, name, names) < 0) {
    MapiDebugPrint(kLogError, "%s() ioctl() %s ETHTOOL_GSTRINGS failed! %s (%d) ", reader, name, std::strerror(errno),
                   errno);
    return false;
  }
  // A counter is used only when every answer covers it.
  *count = std::min({n, stats->n_stats, names->len});
  return true;
}

bool Counters::Fetch(const AdapterRecord* rec, const char* reader) {
  const int fd = OpenDriverNode(rec->service_name);
  MapiDebugPrint(kLogInfo, "EthtoolGetEeprom: pAdapter->service_name = %s, intf = %s\n", rec->service_name,
                 rec->service_name);
  if (fd < 0) {
    MapiDebugPrint(kLogError, "%s() socket() failed! %s", reader, std::strerror(errno));
    return false;
  }
  const bool ok = FetchOn(fd, rec, reader, &values_, &strings_, &count_);
  skelder::platform::Close(fd);
  if (!ok) {
    values_.reset();
    strings_.reset();
    count_ = 0;
  }
  return ok;
}

bool Same(const char* a, const char* b) { return b != nullptr && strcasecmp(a, b) == 0; }

bool IsAnyOf(const char* name, const char* const (&names)[3]) {
  return Same(name, names[0]) || Same(name, names[1]) || Same(name, names[2]);
}
constexpr const char* kSent[3] = {"tx_ucast_packets", "tx_mcast_packets", "tx_bcast_packets"};
constexpr const char* kReceived[3] = {"rx_ucast_packets", "rx_mcast_packets", "rx_bcast_packets"};

// The column of the record's driver in the name table; -1 for another driver.
int DriverColumn(const AdapterRecord* rec) {
  if (std::strcmp(rec->driver_name, "ruvd") == 0) return 0;
  if (std::strcmp(rec->driver_name, "pwf2") == 0) return 1;
  if (std::strcmp(rec->driver_name, "pwf2x") == 0) return 2;
  return -1;
}

const char* ColumnName(const StatsNameRow& row, int column) {
  return column == 0 ? row.ruvd : column == 1 ? row.pwf2 : row.pwf2x;
}

// Version-3 and 64-bit counters by family: name, record (0 general, 1 Ethernet), version-3
// offset and mask bit, 64-bit offset (0: not in the 64-bit records).
struct FamilyCounter {
  const char* name;
  int record;
  std::size_t v3_offset;
  std::uint64_t mask;
  std::size_t offset64;
  bool in64;
};

constexpr FamilyCounter kTraffic[] = {
    {"tx_ucast_packets", 0, 64, 0x40, 48, true},      {"tx_mcast_packets", 0, 80, 0x100, 64, true},
    {"tx_bcast_packets", 0, 96, 0x400, 80, true},     {"rx_ucast_packets", 0, 112, 0x1000, 96, true},
    {"rx_mcast_packets", 0, 128, 0x4000, 112, true},  {"rx_bcast_packets", 0, 144, 0x10000, 128, true},
    {"rx_crc_errors", 0, 152, 0x20000, 136, true},    {"rx_discards", 0, 168, 0x80000, 0, false},
};
constexpr FamilyCounter kLegacyCounters[] = {
    {"tx_errors", 0, 32, 0x200000, 0, false},
    {"rx_errors", 0, 40, 0x100000, 0, false},
    {"rx_align_errors", 1, 16, 0x1, 0, true},
    {"tx_single_collisions", 1, 24, 0x2, 8, true},
    {"tx_mult_collisions", 1, 32, 0x4, 16, true},
    {"tx_deferred", 1, 40, 0x8, 24, true},
    {"tx_excessive_collisions", 1, 48, 0x10, 32, true},
    {"tx_carrier_sense_errors", 1, 80, 0x100, 64, true},
    {"tx_late_collisions", 1, 88, 0x200, 72, true},
};
constexpr FamilyCounter kNodeCounters[] = {
    {"tx_bytes", 0, 184, 0x200000, 0, false},
    {"rx_bytes", 0, 176, 0x100000, 0, false},
    {"rx_align_errors", 1, 16, 0x1, 0, true},
    {"tx_single_collisions", 1, 24, 0x2, 8, true},
    {"tx_multi_collisions", 1, 32, 0x4, 16, true},
    {"tx_deferred", 1, 40, 0x8, 24, true},
    {"tx_excess_collisions", 1, 48, 0x10, 32, true},
    {"tx_carrier_errors", 1, 80, 0x100, 64, true},
    {"tx_late_collisions", 1, 88, 0x200, 72, true},
};

// The family's own counters (beside the traffic counters); empty for other families.
std::span<const FamilyCounter> FamilyCounters(const AdapterRecord* rec) {
  switch (rec->info.nic_type) {
    case kNicLegacyGigabit: return kLegacyCounters;
    case kNicGigabit:
    case kNicTenGig: return kNodeCounters;
    default: return {};
  }
}

// Calls `take` for every counter of the family that the driver reports.
template <typename Take>
void ForFamilyCounters(const AdapterRecord* rec, Counters& counters, Take take) {
  const std::span<const FamilyCounter> own = FamilyCounters(rec);
  if (own.empty()) return;
  for (std::uint32_t i = 0; i < counters.count(); ++i) {
    const char* name = counters.Name(i);
    for (std::span<const FamilyCounter> group : {std::span<const FamilyCounter>(kTraffic), own}) {
      for (const FamilyCounter& c : group) {
        if (Same(name, c.name)) take(c, counters.Value(i));
      }
    }
  }
}

struct Copy {
  std::size_t to;    // byte offset in the target record
  std::uint32_t from;  // counter index of the native block
};

constexpr Copy kAdditional[] = {{16, 3},  {24, 2},  {32, 1},  {40, 0},   {48, 16},  {56, 15},  {88, 12},  {96, 19},
                                {104, 5}, {112, 4}, {120, 20}, {128, 13}, {904, 8}, {912, 9}, {968, 10}, {976, 11}};
constexpr Copy kNativeGeneral[] = {{0, 1},   {8, 0},   {48, 1},  {136, 15}, {112, 8},
                                   {128, 9}, {64, 10}, {80, 11}, {40, 3},   {88, 2}};
constexpr Copy kNativeEthernet[] = {{0, 16}, {64, 20}, {24, 19}, {56, 22}, {72, 12}};
constexpr Copy kRdma[] = {{1224, 0},  {1232, 1},  {1240, 2},  {1248, 3},  {1256, 4},  {1264, 5},  {1272, 6},
                          {1280, 7},  {1288, 20}, {1296, 22}, {1312, 23}, {1320, 8},  {1328, 9},  {1336, 10},
                          {1344, 11}, {1360, 13}, {1368, 14}, {1376, 15}, {1384, 16}, {1392, 17}, {1400, 18},
                          {1408, 19}, {1568, 24}, {1576, 25}, {1584, 26}};
constexpr std::uint32_t kRdmaCounters = 27;

template <std::size_t N>
void CopyCounters(void* record, const Copy (&copies)[N], const std::uint64_t* counters) {
  for (const Copy& c : copies) SetStatsWord(record, c.to, counters[c.from]);
}

}  // namespace

int EthtoolGetStats(AdapterRecord* rec, VYK_PLOR_STATISTICS* st) {
  Counters counters;
  if (!counters.Fetch(rec, "EthtoolGetStats")) return 0;
  const bool all_slots = st->version == 2;
  const int column = DriverColumn(rec);
  st->Tx_Packets = 0;
  st->Rx_Packets = 0;
  for (std::uint32_t i = 0; i < counters.count(); ++i) {
    const char* name = counters.Name(i);
    const std::uint64_t value = counters.Value(i);
    if (IsAnyOf(name, kSent)) st->Tx_Packets += value;
    if (IsAnyOf(name, kReceived)) st->Rx_Packets += value;
    if (column < 0) continue;
    for (std::size_t r = 0; r < kStatsNameTableSize; ++r) {
      const StatsNameRow& row = kStatsNameTable[r];
      if ((row.slot <= 15 || all_slots) && Same(name, ColumnName(row, column))) {
        SetStatsWord(st, 8 * std::size_t{row.slot}, value);
      }
    }
  }
  return 1;
}

int EthtoolGetNicStatisticsV3(AdapterRecord* rec, VYK_GEN_STATISTICS* gen, VYK_ETH_STATISTICS* eth) {
  Counters counters;
  if (!counters.Fetch(rec, "EthtoolGetNicStatisticsV3")) return 0;
  if (gen != nullptr) gen->mask = 0;
  if (eth != nullptr) eth->mask = 0;
  ForFamilyCounters(rec, counters, [&](const FamilyCounter& c, std::uint64_t value) {
    if (c.record == 0 && gen != nullptr) {
      SetStatsWord(gen, c.v3_offset, value);
      gen->mask |= c.mask;
    } else if (c.record == 1 && eth != nullptr) {
      SetStatsWord(eth, c.v3_offset, value);
      eth->mask |= c.mask;
    }
  });
  if (gen != nullptr) {
    SetStatsWord(gen, 16, StatsWord(gen, 64) + StatsWord(gen, 80) + StatsWord(gen, 96));
    SetStatsWord(gen, 24, StatsWord(gen, 112) + StatsWord(gen, 128) + StatsWord(gen, 144));
    gen->mask |= 0x3;
  }
  return 1;
}

int EthtoolGetNicStatistics64(AdapterRecord* rec, VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth) {
  Counters counters;
  if (!counters.Fetch(rec, "EthtoolGetNicStatistics64")) {
    MarkUnavailableStats(gen, eth, 1);
    return 0;
  }
  auto fill = [](void* record, std::size_t offset, std::uint64_t value) {
    if (StatsWord(record, offset) == 0) SetStatsWord(record, offset, value);
  };
  ForFamilyCounters(rec, counters, [&](const FamilyCounter& c, std::uint64_t value) {
    if (!c.in64) return;
    fill(c.record == 0 ? static_cast<void*>(gen) : static_cast<void*>(eth), c.offset64, value);
  });
  fill(gen, 0, StatsWord(gen, 48) + StatsWord(gen, 64) + StatsWord(gen, 80));
  fill(gen, 8, StatsWord(gen, 96) + StatsWord(gen, 112) + StatsWord(gen, 128));
  MapiDebugPrint(kLogError, "EthtoolGetNicStatistics64() size of pGenStatistics = 0x%x, pEthStatistics = 0x%x",
                 static_cast<unsigned>(sizeof *gen), static_cast<unsigned>(sizeof *eth));
  MarkUnavailableStats(gen, eth, 0);
  return 1;
}

void MarkUnavailableStats(VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth, int failed) {
  static constexpr std::size_t kGenAlways[] = {16, 24, 32, 144, 40, 56, 72, 88, 104, 120};
  static constexpr std::size_t kEthAlways[] = {40, 48, 56};
  static constexpr std::size_t kGenFailed[] = {0, 8, 48, 64, 80, 96, 112, 128, 136};
  static constexpr std::size_t kEthFailed[] = {0, 8, 16, 24, 32, 64, 72};
  auto mark = [](void* record, std::span<const std::size_t> offsets) {
    for (std::size_t off : offsets) {
      if (StatsWord(record, off) == 0) SetStatsWord(record, off, kStatUnavailable);
    }
  };
  mark(gen, kGenAlways);
  mark(eth, kEthAlways);
  if (failed != 0) {
    mark(gen, kGenFailed);
    mark(eth, kEthFailed);
  }
}

std::uint32_t GetNUXXAdditionalStats(AdapterRecord* rec, VYK_PLOR_STATISTICS_EX* st) {
  std::uint64_t counters[kNativeStatsCount] = {};
  const std::uint32_t s = vyk_native_get_stats(rec->service_name, counters);
  if (s != kNativeOk) return s;
  CopyCounters(st, kAdditional, counters);
  return kNativeOk;
}

std::uint32_t GetNUXXRDMAStats(AdapterRecord* rec, VYK_PLOR_STATISTICS_EX* st) {
  std::uint64_t counters[kRdmaCounters] = {};
  const std::uint32_t s = vyk_native_get_ext_stats(rec->service_name, counters, kRdmaCounters);
  if (s != kNativeOk) return s;
  CopyCounters(st, kRdma, counters);
  return kNativeOk;
}

std::uint32_t GetNative64Stats(AdapterRecord* rec, VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth) {
  std::uint64_t counters[kNativeStatsCount] = {};
  const std::uint32_t s = vyk_native_get_stats(rec->service_name, counters);
  if (s != kNativeOk) return s;
  CopyCounters(gen, kNativeGeneral, counters);
  CopyCounters(eth, kNativeEthernet, counters);
  return kNativeOk;
}
