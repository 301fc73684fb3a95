// Directory maintenance of the legacy gigabit NVRAM. The image is written before its directory
// entry, and the entry before the checksums.

#include "vykmapi/gigabit/kwab_directory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

using namespace skelder::product::kwab;

namespace {

using kwab::Be32;
using kwab::PutBe32;

constexpr std::uint32_t kExtendedWords = kExtendedWithCrc / 4;  // 49
constexpr std::uint32_t kAllImages = kDirectoryEntries + kExtendedEntries;

std::uint8_t* EntryAt(DirCopy* dir, std::uint32_t index) {
  return index < kExtendedIndex ? dir->bytes + kEntrySize * index
                                : dir->bytes + kDirectorySize + kEntrySize * (index - kExtendedIndex);
}
// Image n of the copy's numbering (0 to 23).
std::uint8_t* ImageAt(DirCopy* dir, std::uint32_t n) { return dir->bytes + kEntrySize * n; }

bool Empty(const std::uint8_t* e) { return (Be32(e + 4) & kEntryLengthMask) == 0; }
std::uint32_t TypeOf(const std::uint8_t* e) { return EntryType(Be32(e + 4)); }
std::uint32_t StartOf(const std::uint8_t* e) { return Be32(e + 8); }
std::uint32_t BytesOf(const std::uint8_t* e) { return EntryBytes(Be32(e + 4)); }
void ClearAttribute(std::uint8_t* e) { PutBe32(e + 4, 0); }

// The first non-empty primary entry of the extended directory.
const std::uint8_t* ExtendedEntry(const std::uint8_t* primary) {
  for (std::uint32_t i = 0; i < kDirectoryEntries; ++i) {
    const std::uint8_t* e = primary + kEntrySize * i;
    if (!Empty(e) && TypeOf(e) == kTypeExtendedDirectory) return e;
  }
  return nullptr;
}

std::uint32_t ImageAreaStart(const AdapterRecord* rec) {
  return IsRuvoLateChip(rec) != 0 ? kBlock1 + kBlockSize : kBlock1;
}

std::uint32_t RoundUp4(std::uint32_t length) { return (length + 3) & ~3u; }

// One image the space routines see: the boot code (slot -1) or an entry of the copy.
struct Placed {
  std::int32_t slot;
  std::uint32_t start;
  std::uint32_t length;
  std::uint64_t End() const { return std::uint64_t{start} + length; }
};

// The images of the copy (and the boot code when it has a length), fences left out; the limit
// (NVRAM size, or the lowest fence's start) in *limit.
std::vector<Placed> Images(DirCopy* dir, std::uint32_t count, std::uint32_t boot_start, std::uint32_t boot_len,
                           std::uint32_t size, std::uint32_t* limit) {
  std::vector<Placed> out;
  *limit = size;
  if (boot_len != 0) out.push_back({-1, boot_start, boot_len});
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::uint8_t* e = ImageAt(dir, n);
    if (Empty(e)) continue;
    if (TypeOf(e) == kTypeFence) {
      *limit = std::min(*limit, StartOf(e));
      continue;
    }
    out.push_back({static_cast<std::int32_t>(n), StartOf(e), BytesOf(e)});
  }
  return out;
}

std::uint32_t Size(AdapterRecord* rec, const char* routine, std::uint32_t* size) {
  if (std::uint32_t s = GetSeepromSize(rec, size)) return s;
  if (*size != 0) return VYKMAPI_OK;
  MapiDebugPrint(kLogError, "%s() NVRAM size is 0\r\n", routine);
  return VYKMAPI_INVALID_NVRAM_SIZE;
}

// Records the new start of a moved image in NVRAM and in the copy.
std::uint32_t RecordMove(AdapterRecord* rec, DirCopy* dir, const Placed& image, std::uint32_t start,
                         std::uint32_t* boot_start) {
  const char* routine = "DirRemoveAllProgramGap";
  if (image.slot < 0) {
    std::uint8_t head[kBootstrapRead] = {};
    if (std::uint32_t s = kwab::Read(rec, 0, head, sizeof head, routine)) return s;
    PutBe32(head + kBootCodeStart, BootCodeAddress(rec, start));
    kwab::SealCrc32(head, kBootstrapSize);
    *boot_start = start;
    return kwab::Write(rec, 0, head, sizeof head, routine);
  }
  const auto n = static_cast<std::uint32_t>(image.slot);
  std::uint8_t* e = ImageAt(dir, n);
  PutBe32(e + 8, start);
  if (n < kDirectoryEntries) return kwab::Write(rec, kDirectory + kEntrySize * n + 8, e + 8, 4, routine);
  const std::uint8_t* ext = ExtendedEntry(dir->bytes);
  if (ext == nullptr) return VYKMAPI_DIR_ENTRY_NOT_FOUND;
  return kwab::Write(rec, StartOf(ext) + kEntrySize * (n - kDirectoryEntries), e, kEntrySize, routine);
}

}  // namespace

std::uint32_t DirUpdateChecksum(AdapterRecord* rec) {
  std::uint8_t dir[kDirectorySize] = {};
  std::uint8_t block[kBlockSize] = {};
  if (std::uint32_t s = kwab::Read(rec, kDirectory, dir, sizeof dir, "DirUpdateChecksum")) return s;
  if (std::uint32_t s = kwab::Read(rec, kBlock0, block, sizeof block, "DirUpdateChecksum")) return s;
  block[kDirectoryChecksum - kBlock0] = ByteSum8(dir, sizeof dir, 1);
  kwab::SealCrc32(block, kBlockData);
  return kwab::Write(rec, kBlock0, block, sizeof block, "DirUpdateChecksum");
}

std::uint32_t DirExtUpdateChecksum(AdapterRecord* rec) {
  std::uint8_t dir[kDirectorySize] = {};
  if (std::uint32_t s = kwab::Read(rec, kDirectory, dir, sizeof dir, "DirExtUpdateChecksum")) return s;
  const std::uint8_t* ext = ExtendedEntry(dir);
  if (ext == nullptr) return VYKMAPI_OK;
  const std::uint32_t start = StartOf(ext);
  std::uint8_t extended[kExtendedWithCrc] = {};
  if (std::uint32_t s = kwab::Read(rec, start, extended, sizeof extended, "DirExtUpdateChecksum")) return s;
  if (kwab::IsCrc32Sealed(extended, kExtendedSize)) return VYKMAPI_OK;
  kwab::SealCrc32(extended, kExtendedSize);
  return kwab::Write(rec, start + kExtendedSize, extended + kExtendedSize, 4, "DirExtUpdateChecksum");
}

std::uint32_t DirRemoveAllProgramGap(AdapterRecord* rec, DirCopy* dir, std::uint32_t* boot_start,
                                     std::uint32_t boot_len, std::uint32_t* free_offset, std::uint32_t needed,
                                     std::uint32_t compact_all, std::uint32_t has_ext) {
  std::uint32_t size = 0;
  if (std::uint32_t s = Size(rec, "DirRemoveAllProgramGap", &size)) return s;
  const std::uint32_t count = has_ext != 0 ? kAllImages : kDirectoryEntries;
  std::uint32_t limit = 0;
  std::vector<Placed> images = Images(dir, count, *boot_start, boot_len, size, &limit);
  const std::uint32_t area = ImageAreaStart(rec);
  std::uint64_t used = std::uint64_t{area} + boot_len;
  for (const Placed& p : images) {
    if (p.slot >= 0) used += p.length;
  }
  if (used + needed > limit) {
    const std::uint64_t left = used < limit ? limit - used : 0;
    MapiDebugPrint(kLogError,
                   "DirRemoveAllProgramGap() Insufficient NVRAM space.\r\nNeeded 0x%08X (%u) bytes, but only 0x%08llX "
                   "(%llu) left.\r\n",
                   needed, needed, static_cast<unsigned long long>(left), static_cast<unsigned long long>(left));
    return VYKMAPI_NVRAM_FULL;
  }
  std::uint32_t free = area;
  MapiDebugPrint(kLogInfo, "Running NVRAM gap cleanning routine...\r\n");
  if (free >= limit) return VYKMAPI_NVRAM_FULL;

  std::uint32_t status = VYKMAPI_OK;
  bool moved = false;
  for (std::uint32_t passes = 0;; ++passes) {
    if (compact_all != 0 && passes >= count) break;
    // The image that starts lowest at or after the free offset, below the limit.
    Placed* next = nullptr;
    for (Placed& p : images) {
      if (p.start < free || p.start >= limit) continue;
      if (next == nullptr || p.start < next->start) next = &p;
      if (p.start == free) break;
    }
    if (compact_all == 0) {
      const std::uint32_t room_end = next != nullptr ? next->start : limit;
      if (room_end - free >= needed) break;
      if (next == nullptr) {
        status = VYKMAPI_NVRAM_FULL;
        break;
      }
    } else if (next == nullptr) {
      break;
    }
    if (next->start != free) {
      std::vector<std::uint8_t> bytes;
      try {
        bytes.resize(next->length);
      } catch (const std::bad_alloc&) {
        MapiDebugPrint(kLogError, "DirRemoveAllProgramGap() calloc() failed\r\n");
        status = VYKMAPI_MEMALLOC;
        break;
      }
      if ((status = kwab::Read(rec, next->start, bytes.data(), next->length, "DirRemoveAllProgramGap")) != 0) break;
      MapiDebugPrint(kLogInfo, "Moving image size 0x%08X from offset 0x%08X to 0x%08X\r\n", next->length, next->start,
                     free);
      if ((status = kwab::Write(rec, free, bytes.data(), next->length, "DirRemoveAllProgramGap")) != 0) break;
      moved = true;
      if ((status = RecordMove(rec, dir, *next, free, boot_start)) != 0) break;
      next->start = free;
    }
    const std::uint64_t end = next->End();
    if (end >= limit) {
      free = limit;
      status = VYKMAPI_NVRAM_FULL;
      break;
    }
    free = static_cast<std::uint32_t>(end);
  }
  // Whatever moved, the directory reads as sound again before any failure is returned.
  if (moved) {
    const std::uint32_t ext = DirExtUpdateChecksum(rec);
    const std::uint32_t primary = DirUpdateChecksum(rec);
    if (status == VYKMAPI_OK) status = ext != VYKMAPI_OK ? ext : primary;
  }
  *free_offset = free;
  return status;
}

std::uint32_t DirFindNvramSpace(AdapterRecord* rec, DirCopy* dir, std::uint32_t* offset, std::uint32_t length,
                                std::uint32_t with_boot) {
  std::uint32_t size = 0;
  if (std::uint32_t s = Size(rec, "DirFindNvramSpace", &size)) return s;
  const std::uint32_t has_ext = ExtendedEntry(dir->bytes) != nullptr ? 1 : 0;
  const std::uint32_t count = has_ext != 0 ? kAllImages : kDirectoryEntries;
  length = RoundUp4(length);
  std::uint32_t boot_start = 0;
  std::uint32_t boot_len = 0;
  if (with_boot != 0) {
    std::uint32_t trailer = 0;
    if (std::uint32_t s = DirNVRAMGetBootStartandLen(rec, &boot_start, &boot_len, &trailer)) return s;
  }
  std::uint32_t limit = 0;
  const std::vector<Placed> images = Images(dir, count, boot_start, boot_len, size, &limit);
  std::uint64_t candidate = ImageAreaStart(rec);
  for (bool moved = true; moved;) {
    moved = false;
    for (const Placed& p : images) {
      const bool begins_inside = p.start > candidate && p.start < candidate + length;
      const bool contains = p.start <= candidate && candidate < p.End();
      if (begins_inside || contains) {
        candidate = p.End();
        moved = true;
        break;
      }
    }
  }
  if (candidate + length <= limit) {
    *offset = static_cast<std::uint32_t>(candidate);
    return VYKMAPI_OK;
  }
  std::uint32_t free = 0;
  const std::uint32_t s = DirRemoveAllProgramGap(rec, dir, &boot_start, boot_len, &free, length, 0, has_ext);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "DirFindNvramSpace() DirRemoveAllProgramGap() failed %u\r\n", s);
    return s;
  }
  *offset = free;
  return VYKMAPI_OK;
}

std::uint32_t DirCreateExtdir(AdapterRecord* rec, DirCopy* dir, std::uint32_t* index) {
  std::optional<std::uint32_t> slot;
  for (std::uint32_t i = 0; i < kDirectoryEntries && !slot; ++i) {
    if (Empty(EntryAt(dir, i))) slot = i;
  }
  if (!slot) {
    MapiDebugPrint(kLogError, "DirCreateExtdir() No directory space (%d)\r\n", static_cast<int>(kDirectoryEntries));
    return VYKMAPI_DIR_FULL;
  }
  std::uint32_t offset = 0;
  if (std::uint32_t s = DirFindNvramSpace(rec, dir, &offset, kExtendedWithCrc, 1)) {
    MapiDebugPrint(kLogError, "DirCreateExtdir() DirFindNvramSpace() failed %u\r\n", s);
    return s;
  }
  std::uint8_t* extended = dir->bytes + kDirectorySize;
  std::memset(extended, 0, kExtendedSize);
  std::uint8_t crc[4];
  kwab::PutLe32(crc, kwab::StandardCrc32(extended, kExtendedSize));
  if (std::uint32_t s = kwab::Write(rec, offset, extended, kExtendedSize, "DirCreateExtdir")) return s;
  if (std::uint32_t s = kwab::Write(rec, offset + kExtendedSize, crc, sizeof crc, "DirCreateExtdir")) return s;
  std::uint8_t* e = EntryAt(dir, *slot);
  PutBe32(e, 0);
  PutBe32(e + 4, (kTypeExtendedDirectory << 24) | kExtendedWords);
  PutBe32(e + 8, offset);
  if (std::uint32_t s = kwab::Write(rec, kDirectory + kEntrySize * *slot, e, kEntrySize, "DirCreateExtdir")) return s;
  *index = kExtendedIndex;
  return DirUpdateChecksum(rec);
}

std::uint32_t DirFindEntry(AdapterRecord* rec, DirCopy* dir, std::uint32_t type, std::uint32_t* index,
                           std::uint32_t erase) {
  std::memset(dir->bytes, 0, sizeof dir->bytes);
  if (std::uint32_t s = kwab::Read(rec, kDirectory, dir->bytes, kDirectorySize, "DirFindEntry")) return s;
  const std::uint8_t* ext = ExtendedEntry(dir->bytes);
  if (ext != nullptr) {
    if (std::uint32_t s = kwab::Read(rec, StartOf(ext), dir->bytes + kDirectorySize, kExtendedSize, "DirFindEntry")) {
      return s;
    }
  }
  const bool extended = type >= kLastPrimaryType;
  if (extended && ext == nullptr) return DirCreateExtdir(rec, dir, index);
  const std::uint32_t first = extended ? kExtendedIndex : 0;
  const std::uint32_t count = extended ? kExtendedEntries : kDirectoryEntries;
  std::optional<std::uint32_t> empty;
  for (std::uint32_t i = first; i < first + count; ++i) {
    std::uint8_t* e = EntryAt(dir, i);
    if (Empty(e)) {
      if (!empty) empty = i;
      continue;
    }
    if (TypeOf(e) != type) continue;
    *index = i;
    if (erase == 0) return VYKMAPI_DIR_ENTRY_EXISTS;
    ClearAttribute(e);
    if (!extended) return VYKMAPI_OK;
    const std::uint8_t zero[4] = {};
    const std::uint32_t at = StartOf(ext) + kEntrySize * (i - kExtendedIndex) + 4;
    if (std::uint32_t s = kwab::Write(rec, at, zero, sizeof zero, "DirFindEntry")) return s;
    return DirExtUpdateChecksum(rec);
  }
  if (!empty) {
    if (extended) {
      MapiDebugPrint(kLogError, "DirFindEntry() No extended dirtory space (Max=%d)\r\n",
                     static_cast<int>(kExtendedEntries));
    } else {
      MapiDebugPrint(kLogError, "No dirtory space (Max=%d)\r\n", static_cast<int>(kDirectoryEntries));
    }
    return VYKMAPI_DIR_FULL;
  }
  *index = *empty;
  return VYKMAPI_OK;
}

std::uint32_t DirErase(AdapterRecord* rec, std::uint32_t type, DirCopy* dir) {
  const std::int32_t found = DirFind(rec, type, dir->bytes);
  if (found < 0) {
    MapiDebugPrint(kLogError, "DirErase() Can not find type 0x%X\r\n", type);
    return VYKMAPI_DIR_ENTRY_NOT_FOUND;
  }
  const std::uint8_t zero[4] = {};
  const auto index = static_cast<std::uint32_t>(found);
  if (index < kExtendedIndex) {
    if (std::uint32_t s = kwab::Write(rec, kDirectory + kEntrySize * index + 4, zero, sizeof zero, "DirErase")) return s;
    ClearAttribute(EntryAt(dir, index));
    return DirUpdateChecksum(rec);
  }
  const std::uint8_t* ext = ExtendedEntry(dir->bytes);
  if (ext == nullptr) return VYKMAPI_DIR_ENTRY_NOT_FOUND;
  std::uint8_t extended[kExtendedSize] = {};
  const std::uint32_t words = Be32(ext + 4) & kEntryLengthMask;
  const std::uint32_t length = std::min((words - 1) * 4, kExtendedSize);
  if (std::uint32_t s = kwab::Read(rec, StartOf(ext), extended, length, "DirErase")) return s;
  std::optional<std::uint32_t> n;
  for (std::uint32_t i = 0; i < kExtendedEntries && !n; ++i) {
    const std::uint8_t* e = extended + kEntrySize * i;
    if (!Empty(e) && TypeOf(e) == type) n = i;
  }
  if (!n) {
    MapiDebugPrint(kLogError, "DirErase() Can not find type 0x%X\r\n", type);
    return VYKMAPI_DIR_ENTRY_NOT_FOUND;
  }
  if (std::uint32_t s = kwab::Write(rec, StartOf(ext) + kEntrySize * *n + 4, zero, sizeof zero, "DirErase")) return s;
  ClearAttribute(EntryAt(dir, kExtendedIndex + *n));
  const std::uint32_t s = DirExtUpdateChecksum(rec);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "DirErase() DirExtUpdateChecksum() failed for extended directory\r\n");
  return s;
}

std::uint32_t DirWrite(AdapterRecord* rec, std::uint32_t type, const void* data, std::uint32_t length,
                       std::uint32_t sram, std::uint32_t mode, std::uint32_t flag) {
  if (length > UINT32_MAX - 3 || (length != 0 && data == nullptr)) return VYKMAPI_INVALID_PARAMETER;
  DirCopy dir{};
  std::uint32_t index = 0;
  std::uint32_t s = DirFindEntry(rec, &dir, type, &index, 1);
  if (s != VYKMAPI_OK && s != VYKMAPI_DIR_ENTRY_EXISTS) {
    MapiDebugPrint(kLogError, "DirWrite() DirFindEntry() failed %u\r\n", s);
    return s;
  }
  // The length raised to whole words; the bytes past the caller's are 0xFF.
  const std::uint32_t raised = RoundUp4(length);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.assign(raised, 0xFF);
  } catch (const std::bad_alloc&) {
    return VYKMAPI_MEMALLOC;
  }
  if (length != 0) std::memcpy(bytes.data(), data, length);
  std::uint32_t offset = 0;
  if ((s = DirFindNvramSpace(rec, &dir, &offset, raised, 1)) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "DirWrite() DirFindNvramSpace() failed %u\r\n", s);
    return s;
  }
  MapiDebugPrint(kLogInfo, "Programming %u bytes to eeprom offset 0x%08X\r\n", raised, offset);
  if ((s = RuvoWriteEeprom(rec, offset, bytes.data(), raised)) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "DirWrite() RuvoWriteEeprom() failed %u, offset %u, len %u\r\n", s, offset, raised);
    return s;
  }
  std::uint32_t attribute = (type << 24) | (raised / 4);
  if (flag != 0) attribute |= mode != 1 ? (1u << 23) : (1u << 22);
  std::uint8_t* e = EntryAt(&dir, index);
  PutBe32(e, sram);
  PutBe32(e + 4, attribute);
  PutBe32(e + 8, offset);
  if (index < kExtendedIndex) {
    if ((s = kwab::Write(rec, kDirectory + kEntrySize * index, e, kEntrySize, "DirWrite")) != VYKMAPI_OK) return s;
    return DirUpdateChecksum(rec);
  }
  const std::uint8_t* ext = ExtendedEntry(dir.bytes);
  if (ext == nullptr) return VYKMAPI_DIR_ENTRY_NOT_FOUND;
  const std::uint32_t at = StartOf(ext) + kEntrySize * (index - kExtendedIndex);
  if ((s = kwab::Write(rec, at, e, kEntrySize, "DirWrite")) != VYKMAPI_OK) return s;
  s = DirExtUpdateChecksum(rec);
  if (s == VYKMAPI_OK) s = DirUpdateChecksum(rec);
  if (s != VYKMAPI_OK) DirErase(rec, type, &dir);
  return s;
}

std::uint32_t SetKwabExtVpd(AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  if ((rec->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogError, "SetKwabExtVpd() return VYKMAPI_DRIVER_NOT_INSTALLED\r\n");
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  if (IsLegacyBootCode(rec) == 0) {
    MapiDebugPrint(kLogError, "SetKwabExtVpd() non legacy NVRAM, does not support extended VPD\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  std::uint8_t nvram[kHeadSize] = {};
  if (std::uint32_t s = GetNvramAsfReady(rec, nvram, 1)) return s;
  if (DirFindInNvram(rec, kTypeExtendedVpd, nvram) < 0) {
    MapiDebugPrint(kLogError, "SetKwabExtVpd() can not find extended VPD.\r\n");
    return VYKMAPI_NOT_FOUND;
  }
  return DirWrite(rec, kTypeExtendedVpd, buffer, length, 0, 0, 0);
}
