// The legacy gigabit NVRAM: layout tests, the directory search, the boot code and the checked
// head of the legacy layout.

#include "vykmapi/gigabit/kwab_nvram.h"

#include <cstring>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/earlier/nvram_kind.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/vykmapi.h"

using namespace skelder::product::kwab;

namespace kwab {

std::uint32_t Read(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length, const char* routine) {
  const std::uint32_t s = RuvoReadEeprom(rec, offset, buffer, length);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "%s() RuvoReadEeprom() failed %u\r\n", routine, s);
  return s;
}

std::uint32_t Write(AdapterRecord* rec, std::uint32_t offset, const void* buffer, std::uint32_t length,
                    const char* routine) {
  const std::uint32_t s = RuvoWriteEeprom(rec, offset, buffer, length);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "%s() RuvoWriteEeprom() failed %u\r\n", routine, s);
  return s;
}

}  // namespace kwab

namespace {

using kwab::Be32;

bool IsMagic(const std::uint8_t* bytes) { return std::memcmp(bytes, kMagic, sizeof kMagic) == 0; }

bool EntryEmpty(const std::uint8_t* entry) { return (Be32(entry + 4) & kEntryLengthMask) == 0; }

// Index of the first non-empty entry of `type` among `count` entries, or -1.
std::int32_t Search(const std::uint8_t* entries, std::uint32_t count, std::uint32_t type) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = entries + kEntrySize * i;
    if (!EntryEmpty(e) && EntryType(Be32(e + 4)) == type) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const std::uint8_t* ExtendedDirectoryEntry(const std::uint8_t* dir) {
  const std::int32_t i = Search(dir, kDirectoryEntries, kTypeExtendedDirectory);
  return i < 0 ? nullptr : dir + kEntrySize * static_cast<std::uint32_t>(i);
}

}  // namespace

int IsLegacyBootCode(AdapterRecord* rec) {
  std::uint8_t head[4] = {};
  const std::uint32_t s = RuvoReadEeprom(rec, 0, head, sizeof head);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "IsLegacyBootCode() RuvoReadEeprom() failed %u\r\n", s);
    return 0;
  }
  return IsMagic(head) ? 1 : 0;
}

int IsSwSelfBootImage(AdapterRecord* rec) {
  if (IsRuvoSelfBootChip(rec) == 0) return 0;
  std::uint32_t word = 0;
  if (SB_LoadNvram(rec, &word, 1) != VYKMAPI_OK) return 0;
  return (word >> 24) == kSwSelfBootMagic ? 1 : 0;
}

int IsHwSelfBootImage(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicLegacyGigabit || RuvoChipOf(rec) != 12) return 0;
  std::uint32_t word = 0;
  if (HW_SB_LoadNvram(rec, &word, 1) != VYKMAPI_OK) return 0;
  return (word & 0xFFFF) == kHwSelfBootSignature ? 1 : 0;
}

int IsOtpSelfBoot(AdapterRecord* rec) {
  std::uint32_t offset = 0;
  if (IsMiravel(rec) != 0) {
    offset = 20;
  } else if (IsHollinA(rec) != 0 || IsHollinB(rec) != 0) {
    offset = 32;
  } else {
    return 0;
  }
  std::uint8_t word[4] = {};
  if (RuvoReadEeprom(rec, offset, word, sizeof word) != VYKMAPI_OK) return 0;
  if (offset == 20) return (word[3] >> 4) == 0xA ? 1 : 0;
  return (word[3] >> 4) == 0xA || (word[3] & 0xF) == 0xA ? 1 : 0;
}

std::uint32_t GetNvramAsfReady(AdapterRecord* rec, std::uint8_t* buf, std::uint32_t full) {
  const std::uint32_t length = full != 0 ? kHeadSize : kAsfReadyShort;
  if (std::uint32_t s = RuvoReadEeprom(rec, 0, buf, length)) {
    MapiDebugPrint(kLogError, "GetNvramAsfReady() RuvoReadEeprom() failed %u\r\n", s);
    return s;
  }
  const char* fault = nullptr;
  if (!IsMagic(buf)) {
    fault = "GetNvramAsfReady() bad bootstrap magic value.\r\n";
  } else if (!kwab::IsCrc32Sealed(buf, kBootstrapSize)) {
    fault = "GetNvramAsfReady() bad bootstrap checksum.\r\n";
  } else if (full != 0 && !kwab::IsCrc32Sealed(buf + kBlock0, kBlockData)) {
    fault = "GetNvramAsfReady() bad manufact checksum.\r\n";
  }
  if (fault != nullptr) {
    MapiDebugPrint(kLogError, "%s", fault);
    MapiDebugPrint(kLogError, "GetNvramAsfReady() return VYKMAPI_EEPROM_CORRUPTED\r\n");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  if (full != 0 && IsRuvoAsicRev3Plus(rec) == 0 && !kwab::BootCodeAtLeast26(buf[kBootCodeMajor], buf[kBootCodeMinor])) {
    MapiDebugPrint(kLogError, "GetNvramAsfReady() unsupported firmware version %u.%u\r\n", buf[kBootCodeMajor],
                   buf[kBootCodeMinor]);
    MapiDebugPrint(kLogError, "GetNvramAsfReady() return VYKMAPI_ASF_NOT_CONFIGURED\r\n");
    return VYKMAPI_ASF_NOT_CONFIGURED;
  }
  return VYKMAPI_OK;
}

std::int32_t DirFind(AdapterRecord* rec, std::uint32_t type, const std::uint8_t* dir) {
  if (type <= kLastPrimaryType) return Search(dir, kDirectoryEntries, type);
  const std::uint8_t* ext = ExtendedDirectoryEntry(dir);
  if (ext == nullptr) return -1;
  const std::uint32_t start = Be32(ext + 8);
  const std::uint32_t words = Be32(ext + 4) & kEntryLengthMask;
  std::uint32_t length = (words - 1) * 4;
  if (length > kExtendedSize) length = kExtendedSize;
  std::uint8_t entries[kExtendedSize] = {};
  const std::uint32_t s = RuvoReadEeprom(rec, start, entries, length);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "DirFind() RuvoReadEeprom() failed reading extended directory 0x%08X\r\n", start);
    return -1;
  }
  const std::int32_t n = Search(entries, kExtendedEntries, type);
  return n < 0 ? -1 : static_cast<std::int32_t>(kExtendedIndex) + n;
}

std::int32_t DirFindInNvram(AdapterRecord* rec, std::uint32_t type, const std::uint8_t* nvram) {
  return DirFind(rec, type, nvram + kDirectory);
}

std::uint32_t FindKwabEntryInfoInExtendDir(AdapterRecord* rec, const std::uint8_t* nvram, std::uint32_t index,
                                           std::uint8_t* entry) {
  std::memset(entry, 0, kEntrySize);
  const std::uint8_t* ext = ExtendedDirectoryEntry(nvram + kDirectory);
  if (ext == nullptr || index < kExtendedIndex || index >= kExtendedIndex + kExtendedEntries) return VYKMAPI_OK;
  const std::uint32_t at = Be32(ext + 8) + (index - kExtendedIndex) * kEntrySize;
  const std::uint32_t s = RuvoReadEeprom(rec, at, entry, kEntrySize);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "FindKwabEntryInfoInExtendDir() RuvoReadEeprom() failed %u\r\n", s);
  return s;
}

void DirGetEntryInfo(std::int32_t index, const std::uint8_t* dir, std::uint32_t default_start,
                     std::uint32_t default_len, std::uint32_t* start, std::uint32_t* len, std::uint32_t* type) {
  if (index < 0) {
    *start = default_start;
    *len = default_len;
    return;
  }
  const auto i = static_cast<std::uint32_t>(index);
  const std::uint8_t* e =
      i < kExtendedIndex ? dir + kEntrySize * i : dir + kDirectorySize + kEntrySize * (i - kExtendedIndex);
  const std::uint32_t attribute = Be32(e + 4);
  *start = Be32(e + 8);
  *type = EntryType(attribute);
  *len = EntryBytes(attribute);
}

std::uint8_t ByteSum8(const std::uint8_t* buf, std::uint32_t len, std::uint8_t negate) {
  std::uint8_t sum = 0;
  for (std::uint32_t i = 0; i < len; ++i) sum = static_cast<std::uint8_t>(sum + buf[i]);
  return negate != 0 ? static_cast<std::uint8_t>(0 - sum) : sum;
}

std::uint32_t ReadManufactB(AdapterRecord* rec, std::uint8_t* block) {
  const std::uint32_t s = RuvoReadEeprom(rec, kBlock1, block, kBlockSize);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "ReadManufactB(): RuvoReadEeprom() failed %u\r\n", s);
  return s;
}

std::uint32_t GetSeepromSize(AdapterRecord* rec, std::uint32_t* size) {
  std::uint8_t word[4] = {};
  if (std::uint32_t s = kwab::Read(rec, kNvramSizeWord, word, sizeof word, "GetSeepromSize")) return s;
  *size = std::uint32_t{word[kNvramSizeKb - kNvramSizeWord]} * 1024;
  return VYKMAPI_OK;
}

std::uint32_t BootCodeAddress(AdapterRecord* rec, std::uint32_t word) {
  if (Nvram_AT_BufferedFlash(rec) != 0 && nvram_BufferedFlashPageSize(rec) == 264) return BufferedFlashAddress(word);
  return word;
}

std::uint32_t DirNVRAMGetBootStartandLen(AdapterRecord* rec, std::uint32_t* start, std::uint32_t* len,
                                         std::uint32_t* has_trailer) {
  std::uint8_t head[kBootstrapRead] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, 0, head, sizeof head)) {
    MapiDebugPrint(kLogError, "DirNVRAMGetBootStartandLen() RuvoReadEeprom() failed %u(bootstrap)\r\n", s);
    return s;
  }
  *start = BootCodeAddress(rec, Be32(head + kBootCodeStart));
  *len = Be32(head + kBootCodeWords) * 4;
  *has_trailer = 0;
  const std::uint64_t trailer = std::uint64_t{*start} + *len;
  if (trailer + 8 > UINT32_MAX) return VYKMAPI_OK;
  std::uint8_t tail[8] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, static_cast<std::uint32_t>(trailer), tail, sizeof tail)) {
    MapiDebugPrint(kLogError, "DirNVRAMGetBootStartandLen() RuvoReadEeprom() failed %u(trailer)\r\n", s);
    return s;
  }
  if (IsMagic(tail)) {
    *len += 8 + Be32(tail + 4);
    *has_trailer = 1;
  }
  return VYKMAPI_OK;
}

std::uint32_t DirValidBootCode(AdapterRecord* rec, std::uint32_t* valid) {
  *valid = 0;
  std::uint8_t head[kBootstrapRead] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, 0, head, sizeof head)) {
    MapiDebugPrint(kLogError, "DirValidBootCode() RuvoReadEeprom() failed %u\r\n", s);
    return s;
  }
  if (!IsMagic(head)) {
    MapiDebugPrint(kLogError, "DirValidBootCode() not legacy bootcode \r\n");
    return VYKMAPI_OK;
  }
  std::uint8_t code[12] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, BootCodeAddress(rec, Be32(head + kBootCodeStart)), code, sizeof code)) {
    MapiDebugPrint(kLogError, "DirValidBootCode() RuvoReadEeprom() failed %u\r\n", s);
    return s;
  }
  if ((code[0] >> 2) == 3 && Be32(code + 4) == 0) {
    *valid = 1;
    return VYKMAPI_OK;
  }
  std::uint8_t block[kBlockSize] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, kBlock0, block, sizeof block)) {
    MapiDebugPrint(kLogError, "DirValidBootCode() RuvoReadEeprom() failed %u\r\n", s);
    return s;
  }
  *valid = kwab::BootCodeAtLeast26(block[kBootCodeMajor - kBlock0], block[kBootCodeMinor - kBlock0]) ? 1 : 0;
  return VYKMAPI_OK;
}

std::uint32_t IsBootcodeSupportSDID(AdapterRecord* rec) {
  if (IsLegacyBootCode(rec) == 0) return 0;
  std::uint32_t valid = 0;
  if (std::uint32_t s = DirValidBootCode(rec, &valid)) {
    MapiDebugPrint(kLogError, "IsBootcodeSupportSDID() DirValidBootCode() failed %u\r\n", s);
    return s;
  }
  if (valid == 0) return 0;
  std::uint8_t head[kBootstrapRead] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, 0, head, sizeof head)) {
    MapiDebugPrint(kLogError, "IsBootcodeSupportSDID() RuvoReadEeprom() failed %u\r\n", s);
    return 0;
  }
  const std::uint32_t start = Be32(head + kBootCodeStart);
  if (start == kBlock1) return 0;
  MapiDebugPrint(kLogError, "IsBootcodeSupportSDID() code_start_addr() 0x%08X\r\n", start);
  return 1;
}
