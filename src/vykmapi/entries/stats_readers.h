#pragma once
// The statistics readers: the driver's ethtool counters (named 64-bit values) stored by name
// into the records, the native drivers' statistics blocks copied field by field, and the marks
// of fields no source filled.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/entries/stats_words.h"

// A driver reporting more counters than this is not read (its answer would not fit the buffers).
inline constexpr std::uint32_t kMaxEthtoolStats = 4096;

// Fills the basic record by the counter names of the record's driver; slots from 16 on only for
// version 2. 1, or 0 when the counters cannot be fetched.
int EthtoolGetStats(AdapterRecord* rec, VYK_PLOR_STATISTICS* st);
// Version-3 records (either may be null): the family's counters with their mask bits. 1 or 0.
int EthtoolGetNicStatisticsV3(AdapterRecord* rec, VYK_GEN_STATISTICS* gen, VYK_ETH_STATISTICS* eth);
// 64-bit records: counters only into fields still 0, then the marks (the longer list after a
// failed fetch). 1 or 0.
int EthtoolGetNicStatistics64(AdapterRecord* rec, VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth);
// Every listed field that is 0 gets the not-available mark.
void MarkUnavailableStats(VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth, int failed);

// Native copies; 0 or the native status (nothing copied on failure).
std::uint32_t GetNUXXAdditionalStats(AdapterRecord* rec, VYK_PLOR_STATISTICS_EX* st);
std::uint32_t GetNUXXRDMAStats(AdapterRecord* rec, VYK_PLOR_STATISTICS_EX* st);
std::uint32_t GetNative64Stats(AdapterRecord* rec, VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth);

// The counter names of each driver: {slot of the basic record, "ruvd" name, "pwf2" name,
// "pwf2x" name}; null where a driver has no such counter.
struct StatsNameRow {
  std::uint32_t slot;
  const char* ruvd;
  const char* pwf2;
  const char* pwf2x;
};
extern const StatsNameRow kStatsNameTable[];
extern const std::size_t kStatsNameTableSize;
