// NVRAM room for a 10G image (common_nvm_find_room): whether it can fit at all, then a gap,
// moving the nearest image down to the candidate address while the gaps are too small.
//
// Nothing in use is written over: an image of the type being placed stays in use (and keeps its
// room) until its directory takes the new one, and an image that moves is copied whole before
// its owner points at the copy, by way of free room elsewhere when its new place overlaps its
// old one. A process cut short at any write leaves every image readable where its owner says.

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kBootCodeType = 0xF0000000;
constexpr std::uint32_t kMfw1Type = 0x20000003;
constexpr std::uint32_t kSpare = 2028;
constexpr std::uint32_t kFirstCandidate[2] = {3112, 2024};  // two paths, one path

std::uint32_t Fail(std::uint32_t status) {
  MapiDebugPrint(kLogError, "common_nvm_find_room() can't find room?\r\n");
  return status;
}

std::uint32_t ReadFailed(std::uint32_t status, std::uint32_t offset) {
  MapiDebugPrint(kLogError, "common_nvm_find_room() BTzraReadEeprom() return %lu, offset 0x%08lX\r\n",
                 static_cast<unsigned long>(status), static_cast<unsigned long>(offset));
  return status;
}

std::uint32_t WriteFailed(std::uint32_t status, std::uint32_t offset) {
  MapiDebugPrint(kLogError, "common_nvm_find_room() BTzraWriteEeprom() return %lu, offset 0x%08lX\r\n",
                 static_cast<unsigned long>(status), static_cast<unsigned long>(offset));
  return status;
}

// Subtracts `length` from the requirement when it is smaller (space an image gives back).
void Reuse(std::uint32_t* required, std::uint32_t length) {
  if (length < *required) *required -= length;
}

// Phase 1: the bytes the NVRAM must hold with the image in it.
std::uint32_t EnoughRoom(AdapterRecord* rec, std::uint32_t type, std::uint32_t len, std::uint32_t* required) {
  *required = len + kSpare;
  std::uint32_t boot_code = 0;
  if (type != kBootCodeType) {
    std::uint8_t w[4];
    if (std::uint32_t s = BTzraReadEeprom(rec, tzra::kBootCodeLength, w, 4); s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "enough_room() BTzraReadEeprom() return %lu, offset 0x%08lX\r\n",
                     static_cast<unsigned long>(s), static_cast<unsigned long>(tzra::kBootCodeLength));
      return s;
    }
    boot_code = tzra::Be32(w) * 4;
    *required += boot_code;
  }
  std::uint32_t bc2 = 0, ncsi = 0;
  TzraDirEntry last{};
  for (std::uint32_t i = 0; i < tzra::kDirectoryEntries; ++i) {
    std::uint8_t w[4];
    const std::uint32_t at = tzra::kDirectory + 4 + 12 * i;
    if (std::uint32_t s = BTzraReadEeprom(rec, at, w, 4); s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "enough_room() BTzraReadEeprom() return %lu, offset 0x%08lX\r\n",
                     static_cast<unsigned long>(s), static_cast<unsigned long>(at));
      return s;
    }
    const TzraDirEntry e{0, tzra::Be32(w), 0};
    if (i == tzra::kExtendedSlot) last = e;
    // The image being replaced holds its room until the new one is in use.
    if (!(i == tzra::kExtendedSlot && TzraHoldsExtended(e))) *required += e.Length();
    if (e.Type() == 0 && e.Length() != 0) bc2 = e.Length();
    if (e.Type() == 0x20000000 || e.Type() == 0x60000000) ncsi += e.Length();
  }
  std::uint32_t mfw2 = 0, management = 0;
  if (TzraHoldsExtended(last)) {
    std::uint32_t at = 0, length = 0;
    if (GetTzraCfgOffsetLen(rec, tzra::kExtendedType, &at, &length) != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "enough_room() Failed to parse extended dir image\r\n");
      return VYKMAPI_NOT_FOUND;
    }
    std::uint8_t ext[tzra::kExtendedBytes];
    if (std::uint32_t s = ReadTzraExtended(rec, at, ext, "enough_room"); s != VYKMAPI_OK) return s;
    *required += last.Length() + tzra::Be32(ext + 4);
    const std::uint32_t count = tzra::Be32(ext);
    for (std::uint32_t k = 0; k < count; ++k) {
      const TzraDirEntry x = TzraExtendedEntry(ext, k);
      if (x.Type() == kMfw1Type) continue;
      if (x.Type() == 0x30000003) mfw2 = x.Length();
      if (x.Type() == 0x10000003 || x.Type() == 0x40000003 || (x.attribute & 0xE0800003) == 0xE0000001) {
        management += x.Length();
      }
    }
  }
  if (type == kMfw1Type) {
    Reuse(required, bc2 + ncsi + boot_code);
    Reuse(required, mfw2 + management);
  }
  MapiDebugPrint(kLogError, "enough_room() required 0x%08lX, available 0x%08lX\r\n",
                 static_cast<unsigned long>(*required), static_cast<unsigned long>(rec->nvram_size));
  return VYKMAPI_OK;
}

// An occupied region and what points at it.
struct Region {
  enum class Owner { kNone, kBootCode, kPrimary, kExtended } owner = Owner::kNone;
  std::uint32_t index = 0;  // the entry
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  std::uint32_t type = 0;
};

struct Scan {
  bool restart = false;  // a region started at the candidate and was skipped over
  Region best;
  std::uint32_t ext_address = 0;  // the extended directory's, when entry 15 holds one
};

std::uint32_t ReadBootCode(AdapterRecord* rec, std::uint8_t boot[tzra::kBootstrapBytes], Region* region) {
  if (std::uint32_t s = BTzraReadEeprom(rec, 0, boot, tzra::kBootstrapBytes); s != VYKMAPI_OK) return ReadFailed(s, 0);
  const std::uint32_t raw = tzra::Be32(boot + tzra::kBootCodeAddress);
  if (raw == 0xFFFFFFFF) {
    MapiDebugPrint(kLogError, "common_nvm_find_room() common_nvm_xlate_flash_phy_addr() failed\r\n");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  *region = {Region::Owner::kBootCode, 0, raw, tzra::Be32(boot + tzra::kBootCodeLength) * 4, kBootCodeType};
  return VYKMAPI_OK;
}

// Phase 2, one pass: the region nearest at or above the candidate.
std::uint32_t ScanRegions(AdapterRecord* rec, std::uint32_t type, std::uint8_t* ext, std::uint32_t* candidate,
                          std::uint32_t* offset, Scan* scan) {
  *scan = Scan{};
  scan->best.start = rec->nvram_size;
  const auto consider = [&](const Region& r) {
    if (r.length == 0) return false;
    if (r.start == *candidate) {
      *candidate += r.length;
      *offset = *candidate;
      scan->restart = true;
      return true;
    }
    if (*candidate <= r.start && r.start <= scan->best.start) scan->best = r;
    return false;
  };
  if (type != kBootCodeType) {
    std::uint8_t boot[tzra::kBootstrapBytes];
    Region r;
    if (std::uint32_t s = ReadBootCode(rec, boot, &r); s != VYKMAPI_OK) return s;
    if (consider(r)) return VYKMAPI_OK;
  }
  for (std::uint32_t i = 0; i < tzra::kDirectoryEntries; ++i) {
    std::uint8_t raw[12];
    const std::uint32_t at = tzra::kDirectory + 12 * i;
    if (std::uint32_t s = BTzraReadEeprom(rec, at, raw, sizeof raw); s != VYKMAPI_OK) return ReadFailed(s, at);
    const TzraDirEntry e = TzraEntryAt(raw);
    if (consider({Region::Owner::kPrimary, i, e.nvram, e.Length(), e.Type()})) return VYKMAPI_OK;
    if (i != tzra::kExtendedSlot || !TzraHoldsExtended(e)) continue;
    scan->ext_address = e.nvram;
    if (std::uint32_t s = ReadTzraExtended(rec, e.nvram, ext, "common_nvm_find_room"); s != VYKMAPI_OK) return s;
    const std::uint32_t count = tzra::Be32(ext);
    for (std::uint32_t k = 0; k < count; ++k) {
      const TzraDirEntry x = TzraExtendedEntry(ext, k);
      if (consider({Region::Owner::kExtended, k, x.nvram, x.Length(), x.Type()})) return VYKMAPI_OK;
    }
  }
  return VYKMAPI_OK;
}

std::uint32_t UpdateBootstrap(AdapterRecord* rec, std::uint32_t address) {
  std::uint8_t boot[tzra::kBootstrapBytes];
  if (std::uint32_t s = BTzraReadEeprom(rec, 0, boot, sizeof boot); s != VYKMAPI_OK) return ReadFailed(s, 0);
  tzra::PutBe32(boot + tzra::kBootCodeAddress, address);
  tzra::SealCrc32(boot, tzra::kBootstrapEnd);
  std::uint32_t crc = 0;
  std::memcpy(&crc, boot + tzra::kBootstrapEnd, 4);
  MapiDebugPrint(kLogError, "common_nvm_find_room() update bootstrap: start=0x%08lX; byte_cnt=%lu; crc=0x%08lX\r\n",
                 static_cast<unsigned long>(address), static_cast<unsigned long>(tzra::Be32(boot + tzra::kBootCodeLength) * 4),
                 static_cast<unsigned long>(crc));
  if (std::uint32_t s = BTzraWriteEeprom(rec, 0, boot, sizeof boot); s != VYKMAPI_OK) return WriteFailed(s, 0);
  return VYKMAPI_OK;
}

// Points the owner of the region at `to`, in one write.
std::uint32_t PointOwner(AdapterRecord* rec, const Region& r, std::uint32_t to, std::uint8_t* ext, std::uint32_t ext_address) {
  MapiDebugPrint(kLogError, "common_nvm_find_room() updating directory...\r\n");
  switch (r.owner) {
    case Region::Owner::kBootCode: return UpdateBootstrap(rec, to);
    case Region::Owner::kPrimary: {
      std::uint8_t dir[tzra::kDirectoryBytes];
      if (std::uint32_t s = BTzraReadEeprom(rec, tzra::kDirectory, dir, sizeof dir); s != VYKMAPI_OK) {
        return ReadFailed(s, tzra::kDirectory);
      }
      tzra::PutBe32(dir + 12 * r.index + 8, to);
      tzra::SealCrc32(dir, tzra::kDirectoryEnd - tzra::kDirectory);
      if (std::uint32_t s = BTzraWriteEeprom(rec, tzra::kDirectory, dir, sizeof dir); s != VYKMAPI_OK) {
        return WriteFailed(s, tzra::kDirectory);
      }
      return VYKMAPI_OK;
    }
    case Region::Owner::kExtended: {
      tzra::PutBe32(ext + 8 + 12 * r.index + 8, to);
      if (r.type == kMfw1Type) {
        if (std::uint32_t s = UpdateBootstrap(rec, to); s != VYKMAPI_OK) return s;
      }
      std::vector<std::uint8_t> block(ext, ext + tzra::kExtendedBytes);
      block.resize(tzra::kExtendedBytes + 4);
      tzra::SealCrc32(block.data(), tzra::kExtendedBytes);
      if (std::uint32_t s = BTzraWriteEeprom(rec, ext_address, block.data(), tzra::kExtendedBytes + 4); s != VYKMAPI_OK) {
        return WriteFailed(s, ext_address);
      }
      return VYKMAPI_OK;
    }
    case Region::Owner::kNone: break;
  }
  return VYKMAPI_OK;
}

// Copies the region's bytes to `to` and points its owner there.
std::uint32_t CopyTo(AdapterRecord* rec, const Region& r, const std::vector<std::uint8_t>& bytes, std::uint32_t to,
                     std::uint8_t* ext, std::uint32_t ext_address) {
  MapiDebugPrint(kLogError, "common_nvm_find_room() writing data to 0x%08lX...\r\n", static_cast<unsigned long>(to));
  std::vector<std::uint8_t> copy = bytes;  // the write reverses its buffer
  if (std::uint32_t s = BTzraWriteEeprom(rec, to, copy.data(), r.length); s != VYKMAPI_OK) return WriteFailed(s, to);
  return PointOwner(rec, r, to, ext, ext_address);
}

// Every region in use: the fixed area below the first candidate, the boot code, the primary
// entries (the extended directory's block with them) and the extended entries.
std::vector<std::pair<std::uint32_t, std::uint32_t>> RegionsInUse(AdapterRecord* rec, const std::uint8_t* ext,
                                                                  std::uint32_t first_candidate, bool* ok) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> used = {{0, first_candidate}};
  std::uint8_t head[tzra::kHeadBytes];
  *ok = BTzraReadEeprom(rec, 0, head, sizeof head) == VYKMAPI_OK;
  if (!*ok) return used;
  if (tzra::Be32(head + tzra::kBootCodeAddress) != 0xFFFFFFFF) {
    used.emplace_back(tzra::Be32(head + tzra::kBootCodeAddress), tzra::Be32(head + tzra::kBootCodeLength) * 4);
  }
  for (std::uint32_t i = 0; i < tzra::kDirectoryEntries; ++i) {
    const TzraDirEntry e = TzraPrimaryEntry(head, i);
    if (e.Length() != 0) used.emplace_back(e.nvram, e.Length());
    if (i != tzra::kExtendedSlot || !TzraHoldsExtended(e)) continue;
    const std::uint32_t count = std::min(tzra::Be32(ext), tzra::kExtendedEntries);
    for (std::uint32_t k = 0; k < count; ++k) {
      const TzraDirEntry x = TzraExtendedEntry(ext, k);
      if (x.Length() != 0) used.emplace_back(x.nvram, x.Length());
    }
  }
  return used;
}

// The lowest room of `length` bytes (and the spare word) from the first candidate on that lies
// clear of every region in `used`; false when there is none below `size`.
bool ClearRoom(std::vector<std::pair<std::uint32_t, std::uint32_t>> used, std::uint32_t length, std::uint32_t size,
               std::uint32_t* at) {
  std::sort(used.begin(), used.end());
  std::uint64_t candidate = 0;
  for (const auto& [start, len] : used) {
    if (start >= candidate + length + 4) break;
    candidate = std::max<std::uint64_t>(candidate, (std::uint64_t{start} + len + 3) & ~std::uint64_t{3});
  }
  if (candidate + length + 4 > size) return false;
  *at = static_cast<std::uint32_t>(candidate);
  return true;
}

// Moves the region down to `to`. Where the new place overlaps the old one, the region first
// goes whole to free room clear of both (its owner pointing there), so that no write lands on
// bytes in use; *moved is false when there is no such room (the region then stays).
std::uint32_t Move(AdapterRecord* rec, const Region& r, std::uint32_t to, std::uint8_t* ext, std::uint32_t ext_address,
                   std::uint32_t first_candidate, bool* moved) {
  *moved = false;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(r.length);
  } catch (const std::bad_alloc&) {
    MapiDebugPrint(kLogError, "common_nvm_find_room() calloc() failed\r\n");
    return VYKMAPI_MEMALLOC;
  }
  if (std::uint32_t s = BTzraReadEeprom(rec, r.start, bytes.data(), r.length); s != VYKMAPI_OK) {
    return ReadFailed(s, r.start);
  }
  if (std::uint64_t{to} + r.length > r.start) {
    bool ok = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> used = RegionsInUse(rec, ext, first_candidate, &ok);
    if (!ok) return ReadFailed(VYKMAPI_EEPROM_CORRUPTED, 0);
    used.emplace_back(to, r.start + r.length - to);
    std::uint32_t aside = 0;
    if (!ClearRoom(std::move(used), r.length, rec->nvram_size, &aside)) {
      MapiDebugPrint(kLogError, "common_nvm_find_room() no room to move 0x%08lX bytes aside\r\n",
                     static_cast<unsigned long>(r.length));
      return VYKMAPI_OK;
    }
    if (std::uint32_t s = CopyTo(rec, r, bytes, aside, ext, ext_address); s != VYKMAPI_OK) return s;
  }
  if (std::uint32_t s = CopyTo(rec, r, bytes, to, ext, ext_address); s != VYKMAPI_OK) return s;
  *moved = true;
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t common_nvm_find_room(AdapterRecord* rec, std::uint32_t type, std::uint32_t len, std::uint8_t* ext_scratch,
                                   std::uint32_t* offset) {
  std::uint32_t required = 0;
  std::uint32_t s = EnoughRoom(rec, type, len, &required);
  if (s == VYKMAPI_OK && required > rec->nvram_size) s = VYKMAPI_NVRAM_FULL;
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "common_nvm_find_room() enough_room() failed %lu\r\n", static_cast<unsigned long>(s));
    *offset = 0xFFFFFFFF;
    return s;
  }
  std::uint32_t candidate = kFirstCandidate[IsJvax(rec) != 0 ? 1 : 0];
  *offset = candidate;
  if (rec->nvram_size <= candidate) return Fail(VYKMAPI_NVRAM_FULL);
  for (;;) {
    Scan scan;
    if ((s = ScanRegions(rec, type, ext_scratch, &candidate, offset, &scan)) != VYKMAPI_OK) return s;
    if (scan.restart) {
      if (candidate >= rec->nvram_size) return Fail(VYKMAPI_NVRAM_FULL);
      continue;
    }
    if (scan.best.start - candidate >= len + 4) return VYKMAPI_OK;
    if (scan.best.owner == Region::Owner::kNone) return Fail(VYKMAPI_NVRAM_FULL);
    const std::uint32_t first = kFirstCandidate[IsJvax(rec) != 0 ? 1 : 0];
    bool moved = false;
    if ((s = Move(rec, scan.best, candidate, ext_scratch, scan.ext_address, first, &moved)) != VYKMAPI_OK) return s;
    // A region that cannot move without a write over bytes in use is passed over.
    candidate = moved ? candidate + scan.best.length : scan.best.start + scan.best.length;
    *offset = candidate;
    if (candidate >= rec->nvram_size) return Fail(VYKMAPI_NVRAM_FULL);
  }
}
