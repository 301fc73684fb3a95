#pragma once
// The chip data the legacy diagnostics run on: the register-test tables of the five chip
// groups, the PHY register table, the internal memory ranges, the memory patterns, the CPU test
// images and the ASF event table. Rows and images other than the documented sample rows and
// header words are this library's own (see ruvo_diag_data.cpp).

#include <cstdint>
#include <span>

#include "vykmapi/base/adapter_record.h"

// One register under test: the bits that must not change, and the bits a write must set.
struct RuvoRegTestEntry {
  std::uint32_t reg;
  std::uint32_t read_only;
  std::uint32_t read_write;
};
inline constexpr std::uint32_t kRegTestEnd = 0xFFFFFFFF;

// A register-test table of a chip group, ended by a row whose register is kRegTestEnd.
struct RegTestTable {
  const char* log_line;
  const RuvoRegTestEntry* rows;
};
RegTestTable RegTestTableFor(const AdapterRecord* rec);

// The tables by name (for tests): Kwax, Kway, Kwaz, Kwac and Varnex.
extern const RuvoRegTestEntry* const RegTestTableKwax;
extern const RuvoRegTestEntry* const RegTestTableKway;
extern const RuvoRegTestEntry* const RegTestTableKwaz;
extern const RuvoRegTestEntry* const RegTestTableKwac;
extern const RuvoRegTestEntry* const RegTestTableVarnex;

std::span<const RuvoRegTestEntry> MiiTestTable();

struct MemoryRange {
  std::uint32_t start;
  std::uint32_t length;
};
// The internal memory ranges of the chip, in test order.
std::span<const MemoryRange> InternalMemoryRanges(const AdapterRecord* rec, MemoryRange (&storage)[8]);

std::span<const std::uint32_t> MemoryTestPatterns();

// A CPU test image: 32-bit little-endian words, header of 19 words.
struct CpuTestImage {
  const char* log_line;  // null: none
  std::span<const std::uint8_t> bytes;
};
inline constexpr std::uint32_t kCpuImageMagic = 0x45901011;
CpuTestImage CpuTestImageFor(const AdapterRecord* rec);

// The ASF event bit of selectors 1 to 15 (index 0 unused).
inline constexpr std::uint32_t kAsfEventBit[16] = {0, 1, 2, 3, 5, 7, 12, 14, 0, 1, 3, 5, 7, 12, 14, 16};
