// Programming the VPD image into the 10G extended directory
// (common_nvm_prog_image_in_extended_dir), with the flattening of a sectioned image.

#include <cstring>
#include <new>
#include <vector>

#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kVpdType = 0xA0000001;
constexpr std::uint32_t kSectionedMagic = 0x45901011;
constexpr std::uint32_t kHeaderWords = 22;  // magic, the sixth-section word, two more, six descriptors
constexpr std::uint32_t kFirstDescriptor = 4;

// The image as it is written: whole words, at least the size plus a spare word.
struct Prepared {
  std::vector<std::uint32_t> words;
  std::uint32_t size = 0;
  std::uint32_t sram = 0;
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words.data()); }
};

std::uint32_t Log(const char* step, std::uint32_t status) {
  MapiDebugPrint(kLogError, "common_nvm_prog_image_in_extended_dir() %s return %lu\r\n", step,
                 static_cast<unsigned long>(status));
  return status;
}

bool Allocate(Prepared* p, std::uint32_t bytes) {
  try {
    p->words.assign((std::size_t{bytes} + 4 + 3) / 4, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A sectioned image flattened into one buffer; every descriptor is checked against the input
// and the flattened size before anything is copied.
std::uint32_t Flatten(AdapterRecord* rec, const std::uint32_t* image, std::uint32_t len, Prepared* out) {
  if (len < 4 * kHeaderWords) {
    MapiDebugPrint(kLogError, "common_nvm_perform_image_manipulation() image of %lu bytes has no section table\r\n",
                   static_cast<unsigned long>(len));
    return VYKMAPI_INVALID_PARAMETER;
  }
  const std::uint32_t sections = image[1] != 0 ? 6 : 5;
  const std::uint32_t* d = image + kFirstDescriptor;
  const std::uint32_t base = d[1];
  std::uint32_t highest = 0;
  for (std::uint32_t i = 1; i < sections; ++i) {
    if (d[3 * i + 1] > d[3 * highest + 1]) highest = i;
  }
  const std::uint64_t end = std::uint64_t{d[3 * highest + 1]} + d[3 * highest + 2];
  if (end < base || end - base > rec->nvram_size) {
    MapiDebugPrint(kLogError, "common_nvm_perform_image_manipulation() sections end at 0x%llX, base 0x%08lX\r\n",
                   static_cast<unsigned long long>(end), static_cast<unsigned long>(base));
    return end < base ? VYKMAPI_INVALID_PARAMETER : VYKMAPI_NVRAM_FULL;
  }
  const auto size = static_cast<std::uint32_t>(end - base);
  for (std::uint32_t i = 0; i < sections; ++i) {
    const std::uint32_t* s = d + 3 * i;
    if (s[0] == 0 || s[1] < base) continue;  // left out of the image
    if (std::uint64_t{s[0]} + s[2] > len || std::uint64_t{s[1] - base} + s[2] > size) {
      MapiDebugPrint(kLogError, "common_nvm_perform_image_manipulation() section %lu lies outside the image\r\n",
                     static_cast<unsigned long>(i));
      return VYKMAPI_INVALID_PARAMETER;
    }
  }
  if (!Allocate(out, size)) {
    MapiDebugPrint(kLogError, "common_nvm_perform_image_manipulation() calloc() failed\r\n");
    return VYKMAPI_MEMALLOC;
  }
  for (std::uint32_t i = 0; i < sections; ++i) {
    CopyImageRegion(d + 3 * i, reinterpret_cast<const std::uint8_t*>(image), out->bytes(), base);
  }
  out->size = size;
  out->sram = base;
  return VYKMAPI_OK;
}

std::uint32_t Prepare(AdapterRecord* rec, const std::uint32_t* image, std::uint32_t len, const TzraImageRow& row,
                      Prepared* out) {
  if (len >= 4 && image[0] == kSectionedMagic) return Flatten(rec, image, len, out);
  if (!Allocate(out, len)) {
    MapiDebugPrint(kLogError, "common_nvm_perform_image_manipulation() calloc() failed\r\n");
    return VYKMAPI_MEMALLOC;
  }
  std::memcpy(out->bytes(), image, len);
  out->size = len;
  out->sram = tzra::SramStart(row.processor);
  return VYKMAPI_OK;
}

// Writes the extended directory with its CRC at `address` (a copy: the write reverses it).
std::uint32_t WriteExtended(AdapterRecord* rec, std::uint32_t address, const std::uint8_t* ext) {
  std::uint8_t block[tzra::kExtendedBytes + 4];
  std::memcpy(block, ext, tzra::kExtendedBytes);
  tzra::SealCrc32(block, tzra::kExtendedBytes);
  return BTzraWriteEeprom(rec, address, block, sizeof block);
}

}  // namespace

void CopyImageRegion(const std::uint32_t desc[3], const std::uint8_t* src, std::uint8_t* dst, std::uint32_t base) {
  if (desc[1] < base || desc[0] == 0) return;
  std::memcpy(dst + (desc[1] - base), src + desc[0], desc[2]);
}

std::uint32_t common_nvm_prog_image_in_extended_dir(AdapterRecord* rec, const std::uint32_t* image, std::uint32_t len) {
  if (std::uint32_t s = IdentifyTzraPort(rec); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "common_nvm_prog_image_in_extended_dir() IdentifyTzraPort() failed(%lu)\r\n",
                   static_cast<unsigned long>(s));
    return s;
  }
  const TzraImageRow* row = FindTzraImage(kVpdType);
  if (row == nullptr) {
    MapiDebugPrint(kLogError, "common_nvm_prog_image_in_extended_dir() unsupported image type 0x%08lX\r\n",
                   static_cast<unsigned long>(kVpdType));
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  MapiDebugPrint(kLogError, "Programming image with type 0x%08lX, size 0x%08lX\r\n", static_cast<unsigned long>(kVpdType),
                 static_cast<unsigned long>(len));

  std::uint8_t ext[tzra::kExtendedBytes] = {};
  std::uint32_t ext_address = 0, ext_length = 0;
  std::uint32_t s = GetTzraCfgOffsetLen(rec, tzra::kExtendedType, &ext_address, &ext_length);
  // Without an extended directory a new one (with no images yet) is made with the image below.
  const bool has_extended = s != VYKMAPI_NOT_FOUND;
  if (!has_extended) {
    s = VYKMAPI_OK;
  } else if (s != VYKMAPI_OK) {
    return Log("GetTzraCfgOffsetLen() failed", s);
  } else {
    if ((s = BTzraReadEeprom(rec, ext_address, ext, tzra::kExtendedBytes)) != VYKMAPI_OK) return s;
    if (const std::uint32_t count = tzra::Be32(ext); count > tzra::kExtendedEntries) {
      MapiDebugPrint(kLogError,
                     "common_nvm_prog_image_in_extended_dir() Number of images in extended dir is invalid %lu !!\r\n",
                     static_cast<unsigned long>(count));
      return VYKMAPI_NOT_SUPPORTED_NIC;
    }
  }

  std::uint32_t count = tzra::Be32(ext);
  int slot = -1;
  TzraDirEntry old{};
  for (std::uint32_t k = 0; k < count; ++k) {
    const TzraDirEntry e = TzraExtendedEntry(ext, k);
    if (e.Type() == kVpdType) {
      slot = static_cast<int>(k);
      old = e;
      break;
    }
  }
  // A full directory takes no further image (its next entry would lie past the block).
  if (slot < 0 && count == tzra::kExtendedEntries) {
    MapiDebugPrint(kLogError, "common_nvm_nvm_update_extended_dir_image() No free entry in extended dir\r\n");
    return VYKMAPI_DIR_FULL;
  }

  Prepared p;
  if ((s = Prepare(rec, image, len, *row, &p)) != VYKMAPI_OK) {
    return Log("common_nvm_perform_image_manipulation()", s);
  }
  char text[kTzraVersionTextBytes];
  if ((s = common_nvm_fw_ver_string(rec, 0, kVpdType, text, nullptr, p.words.data(), p.size)) != VYKMAPI_OK) {
    return Log("common_nvm_fw_ver_string()", s);
  }
  if (slot >= 0) {
    char old_text[kTzraVersionTextBytes];
    if ((s = common_nvm_fw_ver_string(rec, old.nvram, kVpdType, old_text, nullptr)) != VYKMAPI_OK) {
      return Log("common_nvm_fw_ver_string()", s);
    }
    MapiDebugPrint(kLogError, "common_nvm_prog_image_in_extended_dir() Programming %s image: ver is %s\r\n", row->name,
                   text);
  } else {
    MapiDebugPrint(kLogError,
                   "common_nvm_prog_image_in_extended_dir() Upgrading %s image: first time image, ver is %s\r\n",
                   row->name, text);
  }

  // The new image goes to free room: the old one stays in use until the directory takes the new
  // one in a single write (of the extended directory, or of primary entry 15 when the extended
  // directory is new, its block then lying right before the image).
  const std::uint32_t rounded = (p.size + 3) & ~3u;
  std::uint32_t address = 0, block = 0;
  if (has_extended) {
    if ((s = common_nvm_find_room(rec, kVpdType, p.size, ext, &address)) != VYKMAPI_OK) {
      return Log("common_nvm_find_room() failed", s);
    }
  } else {
    std::uint8_t scratch[tzra::kExtendedBytes];
    if ((s = common_nvm_find_room(rec, tzra::kExtendedType, tzra::kExtendedBytes + 4 + rounded, scratch, &block)) !=
        VYKMAPI_OK) {
      return Log("common_nvm_find_room() failed", s);
    }
    address = block + tzra::kExtendedBytes + 4;
  }
  if ((s = BTzraWriteEeprom(rec, address, p.bytes(), p.size)) != VYKMAPI_OK) return Log("BTzraWriteEeprom()", s);

  // The directory as the room search left it.
  count = tzra::Be32(ext);
  if (slot < 0) ++count;
  if (count == 0) {
    MapiDebugPrint(kLogError,
                   "common_nvm_nvm_update_extended_dir_image() Can't update extended dir. Number of images < 1\r\n");
    return Log("common_nvm_nvm_update_extended_dir_image()", VYKMAPI_INVALID_PARAMETER);
  }
  tzra::PutBe32(ext, count);
  tzra::PutBe32(ext + 4, tzra::Be32(ext + 4) + rounded - old.Length());
  const std::uint32_t k = slot >= 0 ? static_cast<std::uint32_t>(slot) : count - 1;
  PutTzraEntry(ext + 8 + 12 * k,
               {p.sram, kVpdType | ((row->processor << 24) & tzra::kProcessorMask) | (rounded & tzra::kLengthMask),
                (address + 3) & ~3u});

  if (!has_extended) {
    if ((s = WriteExtended(rec, block, ext)) != VYKMAPI_OK) return Log("common_nvm_nvm_update_extended_dir_image()", s);
    if ((s = WriteTzraExtendedEntry(rec, block)) != VYKMAPI_OK) {
      return Log("common_nvm_nvm_update_extended_dir_image()", s);
    }
    return VYKMAPI_OK;
  }
  // Where the extended directory lies now (the room search may have moved it).
  std::uint8_t entry15[12];
  const std::uint32_t at15 = tzra::kDirectory + 12 * tzra::kExtendedSlot;
  if ((s = BTzraReadEeprom(rec, at15, entry15, sizeof entry15)) != VYKMAPI_OK) {
    return Log("common_nvm_nvm_update_extended_dir_image()", s);
  }
  if ((s = WriteExtended(rec, TzraEntryAt(entry15).nvram, ext)) != VYKMAPI_OK) {
    return Log("common_nvm_nvm_update_extended_dir_image()", s);
  }
  return VYKMAPI_OK;
}
