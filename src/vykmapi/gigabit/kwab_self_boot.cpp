// The self-boot images of the legacy gigabit chips: loading their words in host order, the
// software image's size, checksum and loaded record.

#include <cstring>

#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

using namespace skelder::product::kwab;

namespace {

// Record places of the extended-data fields, by flag bit 0 to 3, and of the flag-bit-7 block.
constexpr std::uint32_t kFieldPlace[4] = {80, 84, 100, 152};
constexpr std::uint32_t kFieldBytes[4] = {4, 16, 52, 76};
constexpr std::uint32_t kBlockPlace = 228;
constexpr std::uint32_t kFlagBlock = 0x80;
constexpr std::uint32_t kFlagCode = 0x30;  // bits 4 and 5: one code block for either, two for both

// Header words that SB_LoadImage reloads, by revision (0: not supported).
constexpr std::uint32_t kHeaderWords[8] = {4, 0, 5, 6, 7, 8, 19, 10};

std::uint32_t Revision(std::uint32_t word0) { return (word0 >> 16) & 0x1F; }
std::uint32_t Format(std::uint32_t word0) { return (word0 >> 21) & 0x7; }
std::uint32_t Flags(std::uint32_t ext) { return (ext >> 16) & 0xFF; }

// `count` words at `offset` in host order; the caller logs a failure.
std::uint32_t LoadWords(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* words, std::uint32_t count) {
  if (count == 0) return VYKMAPI_OK;
  if (std::uint32_t s = RuvoReadEeprom(rec, offset, words, count * 4)) return s;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &words[i], sizeof bytes);
    words[i] = kwab::Be32(bytes);
  }
  return VYKMAPI_OK;
}

// The length in bytes of a code block from its first word.
std::uint32_t CodeBlockLength(std::uint32_t w) { return (w & 0x1FFC) + ((2 * (w >> 13) + 2) & 0x3C) + 4; }

// Loads `count` words at *offset into the record at `place` (within the record).
std::uint32_t LoadInto(AdapterRecord* rec, std::uint32_t* offset, std::uint8_t* image, std::uint32_t place,
                       std::uint32_t count) {
  std::uint32_t words[64];
  while (count > 0) {
    const std::uint32_t n = count < 64 ? count : 64;
    if (std::uint32_t s = SB_Load(rec, offset, words, n)) {
      MapiDebugPrint(kLogError, "SB_LoadImage() SB_Load() failed %u\r\n", s);
      return s;
    }
    std::memcpy(image + place, words, n * 4);
    place += n * 4;
    count -= n;
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t SbWord(const std::uint8_t* image, std::uint32_t offset) {
  std::uint32_t w = 0;
  std::memcpy(&w, image + offset, sizeof w);
  return w;
}

void SetSbWord(std::uint8_t* image, std::uint32_t offset, std::uint32_t value) {
  std::memcpy(image + offset, &value, sizeof value);
}

std::uint32_t SB_LoadNvram(AdapterRecord* rec, std::uint32_t* words, std::uint32_t count) {
  if (IsRuvoAsicRev11Group(rec) == 0) return VYKMAPI_NOT_SUPPORTED_NIC;
  const std::uint32_t s = LoadWords(rec, 0, words, count);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "SB_LoadNvram() RuvoReadEeprom() failed %u\r\n", s);
  return s;
}

std::uint32_t HW_SB_LoadNvram(AdapterRecord* rec, std::uint32_t* words, std::uint32_t count) {
  if (rec->info.nic_type != kNicLegacyGigabit || RuvoChipOf(rec) != 12) return VYKMAPI_NOT_SUPPORTED_NIC;
  const std::uint32_t s = LoadWords(rec, 0, words, count);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "HW_SB_LoadNvram() RuvoReadEeprom() failed %u\r\n", s);
  return s;
}

std::uint32_t SB_Load(AdapterRecord* rec, std::uint32_t* offset, std::uint32_t* words, std::uint32_t count) {
  if (std::uint32_t s = LoadWords(rec, *offset, words, count)) {
    MapiDebugPrint(kLogError, "SB_Load() RuvoReadEeprom() failed %u\r\n", s);
    return s;
  }
  *offset += 4 * count;
  return VYKMAPI_OK;
}

std::uint32_t SelfbootChecksum(AdapterRecord* rec) {
  std::uint32_t words[5] = {};
  if (std::uint32_t s = SB_LoadNvram(rec, words, 1)) {
    MapiDebugPrint(kLogError, "SelfbootChecksum() SB_LoadNvram() failed %u\r\n", s);
    return s;
  }
  if (Format(words[0]) == 0) {
    MapiDebugPrint(kLogError, "SelfbootChecksum() No checksum for Selfboot format0\r\n");
    return VYKMAPI_OK;
  }
  std::uint32_t offset = 4;
  if (std::uint32_t s = SB_Load(rec, &offset, words + 1, 4)) return s;
  std::uint32_t sum = 0;
  for (std::uint32_t w : words) sum += (w & 0xFF) + ((w >> 8) & 0xFF) + ((w >> 16) & 0xFF) + (w >> 24);
  sum &= 0xFF;
  if (sum == 0) return VYKMAPI_OK;
  MapiDebugPrint(kLogError, "SelfbootChecksum() calculate checksum %u\r\n", sum);
  return VYKMAPI_EEPROM_CORRUPTED;
}

std::uint32_t SB_Nvram_Data_Size(AdapterRecord* rec, std::uint32_t* size) {
  *size = 0;
  std::uint32_t offset = 0;
  std::uint32_t w = 0;
  auto load = [&](std::uint32_t at) {
    offset = at;
    const std::uint32_t s = SB_Load(rec, &offset, &w, 1);
    if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "SB_Nvram_Data_Size() SB_Load() failed %u\r\n", s);
    return s;
  };
  if (std::uint32_t s = load(0)) return s;
  if ((w >> 24) != kSwSelfBootMagic) {
    MapiDebugPrint(kLogError, "SB_Nvram_Data_Size() Invalid selfboot image in NVRAM\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const std::uint32_t header = SwHeaderSize(Revision(w));
  if (header == 0) {
    MapiDebugPrint(kLogError, "SB_Nvram_Data_Size() Invalid revision in NVRAM\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (Format(w) != 1) {
    *size = header;
    return VYKMAPI_OK;
  }
  if (std::uint32_t s = load(header)) return s;
  const std::uint32_t flags = Flags(w);
  std::uint64_t total = std::uint64_t{header} + 4;
  for (std::uint32_t bit = 0; bit < 4; ++bit) {
    if ((flags & (1u << bit)) == 0) continue;
    if (std::uint32_t s = load(static_cast<std::uint32_t>(total))) return s;
    total += kFieldBytes[bit];
  }
  const auto past_limit = [&] { return total > kSelfBootLimit; };
  if ((flags & kFlagBlock) != 0 && !past_limit()) {
    if (std::uint32_t s = load(static_cast<std::uint32_t>(total))) return s;
    total += (w & 0xFC) + 4;
  }
  if ((flags & kFlagCode) != 0) {
    const int blocks = (flags & kFlagCode) == kFlagCode ? 2 : 1;
    for (int b = 0; b < blocks && !past_limit(); ++b) {
      if (std::uint32_t s = load(static_cast<std::uint32_t>(total))) return s;
      total += CodeBlockLength(w);
    }
  }
  if (past_limit()) {
    MapiDebugPrint(kLogError, "SB_Nvram_Data_Size() selfboot image over 8k (0x%08llX)\r\n",
                   static_cast<unsigned long long>(total));
    return VYKMAPI_OK;
  }
  *size = static_cast<std::uint32_t>(total);
  return VYKMAPI_OK;
}

std::uint32_t SB_LoadImage(AdapterRecord* rec, std::uint8_t* image, std::uint32_t mode) {
  std::memset(image, 0, kSbImageRecordSize);
  std::uint32_t head[19] = {};
  if (std::uint32_t s = SB_LoadNvram(rec, head, 4)) {
    MapiDebugPrint(kLogError, "SB_LoadImage() SB_LoadNvram() failed %u\r\n", s);
    return s;
  }
  const std::uint32_t revision = Revision(head[0]);
  const std::uint32_t words = revision < 8 ? kHeaderWords[revision] : 0;
  if (words == 0) {
    MapiDebugPrint(kLogError, "SB_LoadImage() Rev %u not supported\r\n", revision);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = SB_LoadNvram(rec, head, words)) {
    MapiDebugPrint(kLogError, "SB_LoadImage() SB_LoadNvram() failed %u\r\n", s);
    return s;
  }
  std::memcpy(image, head, words * 4);
  if (Format(head[0]) != 1 || mode < 2) {
    SetSbWord(image, kSbExtWord, 0);
    return VYKMAPI_OK;
  }
  std::uint32_t offset = SwHeaderSize(revision);
  if (std::uint32_t s = LoadInto(rec, &offset, image, kSbExtWord, 1)) return s;
  const std::uint32_t flags = Flags(SbWord(image, kSbExtWord));
  for (std::uint32_t bit = 0; bit < 4; ++bit) {
    if ((flags & (1u << bit)) == 0) continue;
    if (std::uint32_t s = LoadInto(rec, &offset, image, kFieldPlace[bit], kFieldBytes[bit] / 4)) return s;
  }
  if ((flags & kFlagBlock) != 0) {
    if (std::uint32_t s = LoadInto(rec, &offset, image, kBlockPlace, 1)) return s;
    const std::uint32_t more = (SbWord(image, kBlockPlace) >> 2) & 63;
    if (std::uint32_t s = LoadInto(rec, &offset, image, kBlockPlace + 4, more)) return s;
  }
  if (mode != 3) return VYKMAPI_OK;
  std::uint32_t size = 0;
  if (std::uint32_t s = SB_Nvram_Data_Size(rec, &size)) {
    MapiDebugPrint(kLogError, "SB_LoadImage() SB_Nvram_Data_Size() failed %u\r\n", s);
    return s;
  }
  // A size of 0 (an image over 8 KB) or one that ends before the fields loads no code.
  if (size <= offset) return VYKMAPI_OK;
  return LoadInto(rec, &offset, image, kSbCode, (size - offset) / 4);
}

std::uint32_t SB_CodeOffset(const std::uint8_t* image) {
  std::uint32_t offset = SwHeaderSize(Revision(SbWord(image, 0))) + 4;
  const std::uint32_t flags = Flags(SbWord(image, kSbExtWord));
  for (std::uint32_t bit = 0; bit < 4; ++bit) {
    if ((flags & (1u << bit)) != 0) offset += kFieldBytes[bit];
  }
  if ((flags & kFlagBlock) != 0) offset += (SbWord(image, kBlockPlace) & 0xFC) + 4;
  return offset;
}

std::uint32_t SB_Chksum_All_Rev(AdapterRecord* rec, const std::uint8_t* image) {
  const std::uint32_t revision = Revision(SbWord(image, 0));
  const std::uint32_t header = revision >= 2 && revision <= 7 ? SwHeaderSize(revision) : 16;
  const bool skip16 = revision == 2 && IsRuvoAsicPairGroup(rec) != 0 && RuvoStepOf(rec) == 0;
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < header; ++i) {
    if (skip16 && i >= 16 && i < 20) continue;
    sum += image[i];
  }
  for (std::uint32_t i = kSbExtWord; i < kSbExtWord + 4; ++i) sum += image[i];
  sum &= 0xFF;
  MapiDebugPrint(kLogError, "SB_Chksum_All_Rev() rev=%u, chksum=0x%X\r\n", revision, sum);
  return sum;
}
