#pragma once
// The counter records of the statistics entries are runs of u64 fields, named by their byte
// offset; these read and write one of them.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vykmapi/vykmapi.h"

// The slots of the basic record.
inline constexpr std::size_t kPlorStatsSlots = sizeof(VYK_PLOR_STATISTICS) / 8;

// The u64 at byte `offset` of a counter record.
inline std::uint64_t StatsWord(const void* record, std::size_t offset) {
  std::uint64_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(record) + offset, sizeof v);
  return v;
}
inline void SetStatsWord(void* record, std::size_t offset, std::uint64_t v) {
  std::memcpy(static_cast<std::uint8_t*>(record) + offset, &v, sizeof v);
}

