#include "vykmapi/ten_gig/ten_gig_nvm.h"

#include <cstring>
#include <vector>

#include "vykmapi/base/byte_text.h"
#include "vykmapi/core/device_change.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

std::uint32_t BTzraReadEeprom(AdapterRecord* rec, std::uint32_t offset, void* buf, std::uint32_t len) {
  auto* bytes = static_cast<std::uint8_t*>(buf);
  if (rec->native_kind == kNativeTenGig) return vyk_native_nvm_read(rec->service_name, offset, len, bytes);
  return EthtoolGetEeprom(rec, offset, bytes, len);
}

std::uint32_t BTzraWriteEeprom(AdapterRecord* rec, std::uint32_t offset, void* buf, std::uint32_t len) {
  auto* bytes = static_cast<std::uint8_t*>(buf);
  // What the NVRAM holds once the store is made: the buffer as the caller gave it.
  const std::vector<std::uint8_t> stored(bytes, bytes + len);
  for (std::uint32_t i = 0; i + 4 <= len; i += 4) {
    std::uint32_t w;
    std::memcpy(&w, bytes + i, 4);
    w = ByteSwap32(w);
    std::memcpy(bytes + i, &w, 4);
  }
  return DeviceStore(rec, NvramTarget(kTenGigNvramFamily, rec, offset, GetEepromMaxAccessSize(rec, len)), stored, [&] {
    if (rec->native_kind == kNativeTenGig) return vyk_native_nvm_write(rec->service_name, offset, len, bytes);
    return EthtoolSetEeprom(rec, offset, bytes, len, kNvramWriteMagic);
  });
}

TzraDirEntry TzraEntryAt(const std::uint8_t* b) { return {tzra::Be32(b), tzra::Be32(b + 4), tzra::Be32(b + 8)}; }

void PutTzraEntry(std::uint8_t* b, const TzraDirEntry& e) {
  tzra::PutBe32(b, e.sram);
  tzra::PutBe32(b + 4, e.attribute);
  tzra::PutBe32(b + 8, e.nvram);
}

TzraDirEntry TzraPrimaryEntry(const std::uint8_t* head, std::uint32_t i) {
  return TzraEntryAt(head + tzra::kDirectory + tzra::kDirectoryEntrySize * i);
}

TzraDirEntry TzraExtendedEntry(const std::uint8_t* ext, std::uint32_t k) { return TzraEntryAt(ext + 8 + 12 * k); }

bool TzraHoldsExtended(const TzraDirEntry& e) { return e.Length() != 0 && e.Type() == tzra::kExtendedType; }

std::uint32_t ReadTzraHead(AdapterRecord* rec, std::uint8_t head[tzra::kHeadBytes], const char* routine) {
  if (std::uint32_t s = BTzraReadEeprom(rec, 0, head, tzra::kHeadBytes); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %lu, offset %lu\r\n", routine,
                   static_cast<unsigned long>(s), 0ul);
    return s;
  }
  return CheckTzraHead(head, routine);
}

std::uint32_t CheckTzraHead(const std::uint8_t head[tzra::kHeadBytes], const char* routine) {
  if (std::memcmp(head, tzra::kMagic, sizeof tzra::kMagic) != 0) {
    MapiDebugPrint(kLogError, "%s() invalid EEPROM magic value\r\n", routine);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  if (!tzra::IsCrc32Sealed(head, tzra::kBootstrapEnd)) {
    MapiDebugPrint(kLogError, "%s() Bootstrap checksum failed\r\n", routine);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  if (!tzra::IsCrc32Sealed(head + tzra::kDirectory, tzra::kDirectoryEnd - tzra::kDirectory)) {
    MapiDebugPrint(kLogError, "%s() directory checksum failed\r\n", routine);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  return VYKMAPI_OK;
}

std::uint32_t ReadTzraExtended(AdapterRecord* rec, std::uint32_t address, std::uint8_t ext[tzra::kExtendedBytes],
                               const char* routine) {
  if (std::uint32_t s = BTzraReadEeprom(rec, address, ext, tzra::kExtendedBytes); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %lu, offset %lu\r\n", routine,
                   static_cast<unsigned long>(s), static_cast<unsigned long>(address));
    return s;
  }
  // The block holds 64 entries; a larger count is a damaged directory, never walked past them.
  if (const std::uint32_t count = tzra::Be32(ext); count > tzra::kExtendedEntries) {
    MapiDebugPrint(kLogError, "%s() Number of images in extended dir is invalid %lu !!\r\n", routine,
                   static_cast<unsigned long>(count));
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  return VYKMAPI_OK;
}

std::uint32_t WriteTzraExtendedEntry(AdapterRecord* rec, std::uint32_t address) {
  std::uint8_t dir[tzra::kDirectoryBytes];
  if (std::uint32_t s = BTzraReadEeprom(rec, tzra::kDirectory, dir, sizeof dir); s != VYKMAPI_OK) return s;
  PutTzraEntry(dir + tzra::kDirectoryEntrySize * tzra::kExtendedSlot, {0, tzra::kExtendedAttribute, address});
  tzra::SealCrc32(dir, tzra::kDirectoryEnd - tzra::kDirectory);
  return BTzraWriteEeprom(rec, tzra::kDirectory, dir, sizeof dir);
}

std::uint32_t PointTzraImage(AdapterRecord* rec, std::uint32_t type, std::uint32_t address) {
  std::uint8_t head[tzra::kHeadBytes];
  if (std::uint32_t s = ReadTzraHead(rec, head, "PointTzraImage"); s != VYKMAPI_OK) return s;
  for (std::uint32_t i = 0; i < tzra::kDirectoryEntries; ++i) {
    TzraDirEntry e = TzraPrimaryEntry(head, i);
    if (e.Length() == 0 || e.Type() != type || (i == tzra::kExtendedSlot && TzraHoldsExtended(e))) continue;
    e.nvram = address;
    std::uint8_t* dir = head + tzra::kDirectory;
    PutTzraEntry(dir + tzra::kDirectoryEntrySize * i, e);
    tzra::SealCrc32(dir, tzra::kDirectoryEnd - tzra::kDirectory);
    return BTzraWriteEeprom(rec, tzra::kDirectory, dir, tzra::kDirectoryBytes);
  }
  const TzraDirEntry last = TzraPrimaryEntry(head, tzra::kExtendedSlot);
  if (TzraHoldsExtended(last)) {
    std::uint8_t ext[tzra::kExtendedBytes + 4];
    if (std::uint32_t s = ReadTzraExtended(rec, last.nvram, ext, "PointTzraImage"); s != VYKMAPI_OK) return s;
    const std::uint32_t count = tzra::Be32(ext);
    for (std::uint32_t k = 0; k < count; ++k) {
      TzraDirEntry e = TzraExtendedEntry(ext, k);
      if (e.Length() == 0 || e.Type() != type) continue;
      e.nvram = address;
      PutTzraEntry(ext + 8 + 12 * k, e);
      tzra::SealCrc32(ext, tzra::kExtendedBytes);
      return BTzraWriteEeprom(rec, last.nvram, ext, sizeof ext);
    }
  }
  MapiDebugPrint(kLogError, "PointTzraImage() can not find 0x%08lX.\r\n", static_cast<unsigned long>(type));
  return VYKMAPI_NOT_FOUND;
}

std::uint32_t GetTzraCfgOffsetLen(AdapterRecord* rec, std::uint32_t type, std::uint32_t* offset, std::uint32_t* len) {
  std::uint8_t head[tzra::kHeadBytes];
  if (std::uint32_t s = ReadTzraHead(rec, head, "GetTzraCfgOffsetLen"); s != VYKMAPI_OK) return s;
  const auto found = [&](const TzraDirEntry& e) {
    MapiDebugPrint(kLogError, "GetTzraCfgOffsetLen() type 0x%08lX, offset 0x%08lX, length %lu\r\n",
                   static_cast<unsigned long>(type), static_cast<unsigned long>(e.nvram),
                   static_cast<unsigned long>(e.Length()));
    *offset = e.nvram;
    *len = e.Length();
    return VYKMAPI_OK;
  };
  for (std::uint32_t i = 0; i < tzra::kDirectoryEntries; ++i) {
    const TzraDirEntry e = TzraPrimaryEntry(head, i);
    if (e.Length() != 0 && e.Type() == type) return found(e);
  }
  const TzraDirEntry last = TzraPrimaryEntry(head, tzra::kExtendedSlot);
  if (TzraHoldsExtended(last)) {
    std::uint8_t ext[tzra::kExtendedBytes];
    if (std::uint32_t s = ReadTzraExtended(rec, last.nvram, ext, "GetTzraCfgOffsetLen"); s != VYKMAPI_OK) return s;
    const std::uint32_t count = tzra::Be32(ext);
    for (std::uint32_t k = 0; k < count; ++k) {
      const TzraDirEntry e = TzraExtendedEntry(ext, k);
      if (e.Length() != 0 && e.Type() == type) return found(e);
    }
  }
  MapiDebugPrint(kLogError, "GetTzraCfgOffsetLen() can not find 0x%08lX.\r\n", static_cast<unsigned long>(type));
  *len = 0;
  return VYKMAPI_NOT_FOUND;
}

std::uint32_t common_nvm_read_NVM_or_image(AdapterRecord* rec, const std::uint32_t* image, std::uint32_t image_size,
                                           std::uint32_t image_offset, std::uint32_t offset, std::uint32_t* out,
                                           std::uint32_t len) {
  if (image != nullptr) {
    const std::uint32_t first = offset / 4;
    const std::uint32_t count = len / 4 != 0 ? len / 4 : 1;
    const std::uint32_t words = image_size / 4;
    if (first > words || count > words - first) {
      MapiDebugPrint(kLogError, "common_nvm_read_NVM_or_image() offset 0x%08lX beyond the image (%lu bytes)\r\n",
                     static_cast<unsigned long>(offset), static_cast<unsigned long>(image_size));
      return VYKMAPI_INVALID_PARAMETER;
    }
    std::memcpy(out, image + first, 4 * std::size_t{count});
    return VYKMAPI_OK;
  }
  const std::uint32_t s = BTzraReadEeprom(rec, image_offset + offset, out, len);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "common_nvm_read_NVM_or_image() EthtoolGetEeprom() return %lu, offset 0x%08lX\r\n",
                   static_cast<unsigned long>(s), static_cast<unsigned long>(image_offset + offset));
  }
  return s;
}
