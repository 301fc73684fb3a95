#include "fwtool/nvm/ten_gig_directory.h"

#include <algorithm>
#include <cstring>

#include "fwtool/nvm/nvm_access.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/tool_context.h"
#include "fwtool/tool_status.h"
#include "platform/product_data.h"
#include "platform/tzra_nvram_layout.h"
#include "runtime/byte_order.h"
#include "runtime/crc32_table.h"

namespace skelder::fwtool::nvm {

namespace tzra = product::tzra;

namespace {

using runtime::Be32;
using runtime::PutBe32;

DirectoryEntry EntryAt(const std::uint8_t* p) { return {Be32(p), Be32(p + 4), Be32(p + 8)}; }
void PutEntry(std::uint8_t* p, const DirectoryEntry& e) {
  PutBe32(p, e.sram);
  PutBe32(p + 4, e.attribute);
  PutBe32(p + 8, e.start);
}

// The stored CRC of [first, end) is the little-endian word at end.
bool Sealed(const std::uint8_t* bytes, std::size_t first, std::size_t end) {
  return runtime::IsCrc32Sealed(bytes + first, end - first);
}

bool Inside(std::uint64_t start, std::uint64_t length, std::uint32_t size) { return start + length <= size; }

// Offsets below it hold the header and the fixed configuration blocks.
std::uint32_t FixedAreaEnd(std::uint32_t chip_id) {
  for (std::uint32_t id : product::kFirstTenGigChipIds) {
    if (id == chip_id) return tzra::kImageArea[0];
  }
  return tzra::kImageArea[1];
}

struct Region {
  std::uint64_t start;
  std::uint64_t end;
};

}  // namespace

std::uint32_t DirectoryEntry::type() const { return attribute & tzra::kTypeMask; }
std::uint32_t DirectoryEntry::length() const { return attribute & tzra::kLengthMask; }

bool TenGigDirectories::Find(std::uint32_t type, EntryPlace* place) const {
  const std::size_t primary_slots = has_extended ? tzra::kExtendedSlot : tzra::kDirectoryEntries;
  for (std::size_t i = 0; i < primary_slots; ++i) {
    if (!primary[i].empty() && primary[i].type() == type) {
      *place = {false, i};
      return true;
    }
  }
  for (std::size_t i = 0; has_extended && i < extended_count; ++i) {
    if (!extended[i].empty() && extended[i].type() == type) {
      *place = {true, i};
      return true;
    }
  }
  return false;
}

const DirectoryEntry& TenGigDirectories::At(const EntryPlace& place) const {
  return place.extended ? extended[place.index] : primary[place.index];
}
DirectoryEntry& TenGigDirectories::At(const EntryPlace& place) {
  return place.extended ? extended[place.index] : primary[place.index];
}

std::uint32_t ReadTenGigDirectories(TenGigDirectories* out) {
  *out = TenGigDirectories{};
  const ToolContext* c = g_current_tool_context;
  out->nvram_size = c != nullptr ? c->nvram_size : 0;
  if (out->nvram_size < tzra::kHeadBytes) {
    UpgPrintf("The NVRAM size (%u) is not known.\n", out->nvram_size);
    return kToolNvramSizeError;
  }
  std::uint8_t* h = out->header.data();
  if (common_nvm_read(0, h, tzra::kHeadBytes, 0) != 0) return kToolNvramReadError;
  if (std::memcmp(h, tzra::kMagic, sizeof tzra::kMagic) != 0) {
    UpgPrintf("Invalid NVRAM magic value.\n");
    return kToolNvramCorrupted;
  }
  if (!Sealed(h, 0, tzra::kBootstrapEnd)) {
    UpgPrintf("Bootstrap checksum failed.\n");
    return kToolNvramChecksumError;
  }
  if (!Sealed(h, tzra::kDirectory, tzra::kDirectoryEnd)) {
    UpgPrintf("Directory checksum failed.\n");
    return kToolNvramChecksumError;
  }
  for (std::size_t i = 0; i < tzra::kDirectoryEntries; ++i) {
    out->primary[i] = EntryAt(h + tzra::kDirectory + i * tzra::kDirectoryEntrySize);
    const DirectoryEntry& e = out->primary[i];
    if (!e.empty() && !Inside(e.start, e.length(), out->nvram_size)) {
      UpgPrintf("Directory entry %zu (0x%08X at 0x%08X) lies outside the NVRAM.\n", i, e.attribute, e.start);
      return kToolNvramCorrupted;
    }
  }
  const DirectoryEntry& slot = out->primary[tzra::kExtendedSlot];
  if (slot.empty() || slot.type() != tzra::kExtendedType) return kToolOk;
  if (slot.length() < kExtendedBlock) {
    UpgPrintf("The extended directory entry is too short (%u bytes).\n", slot.length());
    return kToolNvramCorrupted;
  }
  std::array<std::uint8_t, kExtendedBlock> block{};
  if (common_nvm_read(slot.start, block.data(), kExtendedBlock, 0) != 0) return kToolNvramReadError;
  out->has_extended = true;
  out->extended_count = Be32(block.data() + kExtendedCountAt);
  out->extended_total = Be32(block.data() + kExtendedTotalAt);
  if (out->extended_count > tzra::kExtendedEntries) {
    UpgPrintf("Number of images in extended dir is invalid %u !!\n", out->extended_count);
    return kToolNvramCorrupted;
  }
  if (!Sealed(block.data(), 0, tzra::kExtendedBytes)) {
    UpgPrintf("Extended directory checksum failed.\n");
    return kToolNvramChecksumError;
  }
  for (std::size_t i = 0; i < out->extended_count; ++i) {
    out->extended[i] = EntryAt(block.data() + kExtendedFirstEntryAt + i * tzra::kDirectoryEntrySize);
    const DirectoryEntry& e = out->extended[i];
    if (!e.empty() && !Inside(e.start, e.length(), out->nvram_size)) {
      UpgPrintf("Extended directory entry %zu (0x%08X at 0x%08X) lies outside the NVRAM.\n", i, e.attribute, e.start);
      return kToolNvramCorrupted;
    }
  }
  return kToolOk;
}

std::uint32_t WritePrimaryDirectory(const TenGigDirectories& d) {
  std::array<std::uint8_t, tzra::kDirectoryBytes> block{};
  std::memcpy(block.data(), d.header.data() + tzra::kDirectory, block.size());
  for (std::size_t i = 0; i < tzra::kDirectoryEntries; ++i) PutEntry(block.data() + i * tzra::kDirectoryEntrySize, d.primary[i]);
  const std::size_t crc_at = tzra::kDirectoryEnd - tzra::kDirectory;
  runtime::SealCrc32(block.data(), crc_at);
  return common_nvm_write(tzra::kDirectory, block.data(), block.size(), 0) == 0 ? kToolOk : kToolNvramWriteError;
}

std::uint32_t WriteExtendedDirectory(const TenGigDirectories& d, std::uint32_t offset) {
  std::array<std::uint8_t, kExtendedBlock> block{};
  PutBe32(block.data() + kExtendedCountAt, d.extended_count);
  PutBe32(block.data() + kExtendedTotalAt, d.extended_total);
  for (std::size_t i = 0; i < d.extended_count && i < tzra::kExtendedEntries; ++i) {
    PutEntry(block.data() + kExtendedFirstEntryAt + i * tzra::kDirectoryEntrySize, d.extended[i]);
  }
  runtime::SealCrc32(block.data(), tzra::kExtendedBytes);
  return common_nvm_write(offset, block.data(), block.size(), 0) == 0 ? kToolOk : kToolNvramWriteError;
}

std::uint32_t FindRoom(const TenGigDirectories& d, std::uint32_t chip_id, std::uint32_t length, std::uint32_t* offset,
                       std::span<const NvramRegion> also_used) {
  std::vector<Region> used;
  used.push_back({0, FixedAreaEnd(chip_id)});
  for (const NvramRegion& r : also_used) used.push_back({r.start, std::uint64_t{r.start} + r.length});
  const std::uint32_t boot_words = Be32(d.header.data() + tzra::kBootCodeLength);
  const std::uint32_t boot_start = Be32(d.header.data() + tzra::kBootCodeAddress);
  if (boot_words != 0 && boot_start != 0xFFFFFFFFu) used.push_back({boot_start, boot_start + std::uint64_t{boot_words} * 4});
  for (const DirectoryEntry& e : d.primary) {
    if (!e.empty()) used.push_back({e.start, std::uint64_t{e.start} + e.length()});
  }
  for (std::size_t i = 0; d.has_extended && i < d.extended_count; ++i) {
    const DirectoryEntry& e = d.extended[i];
    if (!e.empty()) used.push_back({e.start, std::uint64_t{e.start} + e.length()});
  }
  std::sort(used.begin(), used.end(), [](const Region& a, const Region& b) { return a.start < b.start; });
  std::uint64_t candidate = 0;
  const std::uint64_t needed = (std::uint64_t{length} + 3) & ~std::uint64_t{3};
  for (const Region& r : used) {
    if (r.start >= candidate + needed) break;
    candidate = std::max(candidate, (r.end + 3) & ~std::uint64_t{3});
  }
  if (candidate + needed > d.nvram_size) {
    UpgPrintf("Not enough NVRAM for %u bytes.\n", length);
    return kToolNvramFull;
  }
  *offset = static_cast<std::uint32_t>(candidate);
  return kToolOk;
}

}  // namespace skelder::fwtool::nvm
