#include "sim/flash_format.h"

#include <algorithm>

#include "sim/bytes.h"
#include "sim/images/nvram_image.h"

namespace skelder::sim::flash {
namespace {

constexpr std::uint32_t kHeaderBytes = 12;
constexpr std::uint32_t kEntryBytes = 20;

// A copy that the firmware may use: readable, not erased, at most 99 images, the CRC right.
std::optional<Directory> UsableCopy(std::span<const std::uint8_t> image, int copy) {
  const std::uint32_t at = kDirectoryOffsets[copy];
  if (image.size() < at + kDirectorySpace) return std::nullopt;
  const std::uint8_t* d = image.data() + at;
  Directory dir;
  dir.copy = copy;
  dir.sequence = GetU32(d, 0);
  const std::uint32_t count = GetU32(d, 4);
  if ((dir.sequence & 0xFFFFFFFEu) == 0xFFFFFFFEu || count > kMaxImages) return std::nullopt;
  const std::uint32_t covered = kHeaderBytes + kEntryBytes * count;
  if (DataCrc({d, covered}) != GetU32(d, covered)) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = d + kHeaderBytes + kEntryBytes * i;
    dir.entries.push_back({GetU32(e, 0), GetU32(e, 4), GetU32(e, 8), GetU32(e, 12), GetU32(e, 16)});
  }
  return dir;
}

}  // namespace

const Entry* Directory::Find(std::uint32_t type) const {
  for (const Entry& e : entries) {
    if (e.type == type) return &e;
  }
  return nullptr;
}

std::uint32_t DataCrc(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> reversed(bytes.size() / 4 * 4);
  for (std::size_t i = 0; i < reversed.size(); ++i) reversed[i] = bytes[(i & ~std::size_t{3}) + 3 - (i & 3)];
  return __builtin_bswap32(images::Crc32(reversed));
}

std::vector<std::uint8_t> DirectoryBytes(std::uint32_t sequence, std::uint32_t count, std::span<const Entry> entries,
                                         std::optional<std::uint32_t> crc) {
  std::vector<std::uint8_t> bytes(kDirectorySpace, 0);
  PutU32(bytes.data(), 0, sequence);
  PutU32(bytes.data(), 4, count);
  for (std::size_t i = 0; i < entries.size() && i < count; ++i) {
    std::uint8_t* e = bytes.data() + kHeaderBytes + kEntryBytes * i;
    PutU32(e, 0, entries[i].type);
    PutU32(e, 4, entries[i].offset);
    PutU32(e, 8, entries[i].length);
    PutU32(e, 12, entries[i].sram_start);
    PutU32(e, 16, entries[i].sram_run);
  }
  const std::uint32_t covered = kHeaderBytes + kEntryBytes * count;
  PutU32(bytes.data(), covered, crc.value_or(DataCrc({bytes.data(), covered})));
  return bytes;
}

std::optional<Directory> ActiveDirectory(std::span<const std::uint8_t> image) {
  std::optional<Directory> copies[2] = {UsableCopy(image, 0), UsableCopy(image, 1)};
  if (copies[0] && copies[1]) {
    return static_cast<std::int32_t>(copies[0]->sequence) < static_cast<std::int32_t>(copies[1]->sequence) ? copies[1]
                                                                                                           : copies[0];
  }
  return copies[0] ? copies[0] : copies[1];
}

std::vector<std::uint8_t> Cfg1Of(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> cfg(kCfg1Size, 0);
  std::optional<Directory> dir = ActiveDirectory(image);
  const Entry* e = dir ? dir->Find(kCfg1Type) : nullptr;
  if (e != nullptr && e->offset < image.size()) {
    std::size_t n = std::min<std::size_t>({e->length, kCfg1Size, image.size() - e->offset});
    std::copy_n(image.begin() + e->offset, n, cfg.begin());
  }
  return cfg;
}

}  // namespace skelder::sim::flash
