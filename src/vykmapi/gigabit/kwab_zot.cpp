// The boot-agent settings of the legacy gigabit chips in their three NVRAM layouts: the port
// configuration word of the legacy directory layout, and the boot-agent and flag words of the
// software and hardware self-boot images.

#include <cstring>

#include "vykmapi/gigabit/kwab_boot.h"
#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/gigabit/kwab_port.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

using namespace skelder::product::kwab;

namespace {

constexpr std::uint32_t kFibre = 4;
constexpr std::uint32_t kBootProtBits = kCfgBootProt20 | kCfgBootProt21 | kCfgBootProt27;

bool KnownVersion(const ZOT_PARAMS* params) { return params->version >= 1 && params->version <= 3; }

std::uint32_t BadVersion(const char* routine) {
  MapiDebugPrint(kLogError, "%s() unsupported version\r\n", routine);
  return VYKMAPI_UNSUPPORTED_VERSION;
}

std::uint32_t Bit(std::uint32_t value, std::uint32_t bit) { return value != 0 ? bit : 0; }

// The boot-agent word of both self-boot layouts, with the flag word's pre-boot wake-on-LAN.
void DecodeSelfBootWord(std::uint32_t word, std::uint32_t flags, ZOT_PARAMS* p) {
  p->preboot_wol = flags & 1;
  p->vlan_id = word & kZotVlanIdMask;
  p->vlan_enabled = (word & kZotVlanMode) != 0 ? 1 : 0;
  p->banner_enabled = (word & kZotBanner) != 0 ? 1 : 0;
  p->hot_key = (word & kZotHotKey) != 0 ? 1 : 0;
  p->boot_protocol = ((word >> kZotBootProtShift) & 3) + 1;
  p->banner_timeout = (word >> kZotBannerTimeoutShift) & 0xF;
  p->boot_strap_type = (word >> kZotBootStrapShift) & 3;
  const std::uint32_t speed = (word >> kZotLinkSpeedShift) & 0xF;
  p->link_speed = speed >= 1 && speed <= 4 ? speed : 0;
  p->boot_retry_count = 0;
}

// The fields of the self-boot word: boot protocol 1 to 4 as 0 to 3 (any other 0), the strap type
// only when 0 to 3, link speed 1 to 4 (or 6 on fibre).
std::uint32_t EncodeSelfBootWord(std::uint32_t word, const ZOT_PARAMS* p, std::uint32_t media) {
  const std::uint32_t prot = p->boot_protocol >= 1 && p->boot_protocol <= 4 ? p->boot_protocol - 1 : 0;
  word = (word & ~(3u << kZotBootProtShift)) | (prot << kZotBootProtShift);
  if (p->boot_strap_type <= 3) {
    word = (word & ~(3u << kZotBootStrapShift)) | (p->boot_strap_type << kZotBootStrapShift);
  }
  word = (word & ~(kZotBanner | kZotHotKey)) | Bit(p->banner_enabled, kZotBanner) | Bit(p->hot_key, kZotHotKey);
  word = (word & ~(0xFu << kZotBannerTimeoutShift)) | ((p->banner_timeout & 0xF) << kZotBannerTimeoutShift);
  std::uint32_t speed = 0;
  if (p->link_speed >= 1 && p->link_speed <= 4) speed = p->link_speed;
  if (media == kFibre && p->link_speed == 6) speed = 6;
  word = (word & ~(0xFu << kZotLinkSpeedShift)) | (speed << kZotLinkSpeedShift);
  word = (word & ~kZotVlanMode) | Bit(p->vlan_enabled, kZotVlanMode);
  return (word & ~kZotVlanIdMask) | (p->vlan_id & kZotVlanIdMask);
}

// Host-order words to NVRAM bytes and back to the NVRAM.
std::uint32_t SaveWords(AdapterRecord* rec, std::uint32_t offset, const std::uint32_t* words, std::uint32_t count,
                        const char* routine) {
  std::uint8_t bytes[32];
  for (std::uint32_t i = 0; i < count; ++i) kwab::PutBe32(bytes + 4 * i, words[i]);
  const std::uint32_t s = RuvoWriteEeprom(rec, offset, bytes, count * 4);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "%s() RuvoWriteEeprom() failed %u\r\n", routine, s);
  return s;
}

std::uint32_t SB_Save(AdapterRecord* rec, std::uint32_t offset, const std::uint8_t* image, std::uint32_t count) {
  std::uint32_t words[8];
  for (std::uint32_t i = 0; i < count; ++i) words[i] = SbWord(image, offset + 4 * i);
  return SaveWords(rec, offset, words, count, "SB_Save");
}

// The port of a legacy-layout routine: 0 to 3, else 36.
std::uint32_t LegacyPort(AdapterRecord* rec, std::uint32_t* port) {
  if (std::uint32_t s = IdentifyKwabPort(rec)) return s;
  *port = rec->function_id;
  return *port <= 3 ? VYKMAPI_OK : VYKMAPI_NOT_SUPPORTED_NIC;
}

// The block that holds the port's configuration: NVRAM 0x00-0xFF for ports 0 and 1 (offsets
// as in NVRAM), manufacturing block 1 for ports 2 and 3 (offsets from 0x200).
struct PortBlockCopy {
  std::uint8_t bytes[kHeadSize] = {};
  std::uint32_t base = 0;  // NVRAM offset of bytes[0]
  std::uint32_t Config(std::uint32_t port) const { return PortConfigOffset(port) - base; }
  std::uint32_t Vlan(std::uint32_t port) const { return PortVlanOffset(port) - base; }
};

std::uint32_t ReadPortBlock(AdapterRecord* rec, std::uint32_t port, PortBlockCopy* copy, const char* routine) {
  copy->base = port < 2 ? 0 : kBlock1;
  const std::uint32_t length = port < 2 ? kHeadSize : kBlockSize;
  const std::uint32_t s = RuvoReadEeprom(rec, copy->base, copy->bytes, length);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "%s() RuvoReadEeprom() failed %u\r\n", routine, s);
  return s;
}

std::uint32_t GetKwabLegacyZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  std::uint32_t port = 0;
  if (std::uint32_t s = LegacyPort(rec, &port)) return s;
  PortBlockCopy copy;
  if (std::uint32_t s = ReadPortBlock(rec, port, &copy, "GetKwabLegacyZotCfg")) return s;
  if (!KnownVersion(params)) return BadVersion("GetKwabLegacyZotCfg");
  DecodeKwabLegacyZotWord(kwab::Be32(copy.bytes + copy.Config(port)), params);
  const std::uint8_t* vlan = copy.bytes + copy.Vlan(port);
  params->vlan_id = (std::uint32_t{vlan[0]} << 8) | vlan[1];
  params->boot_retry_count = 0;
  return VYKMAPI_OK;
}

std::uint32_t SetKwabLegacyZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  std::uint32_t port = 0;
  if (std::uint32_t s = LegacyPort(rec, &port)) return s;
  const char* routine = port < 2 ? "SetKwabLegacyZotCfg" : "CommitZotCfgChangeForPort2and3";
  PortBlockCopy copy;
  if (std::uint32_t s = ReadPortBlock(rec, port, &copy, routine)) return s;
  if (!KnownVersion(params)) return BadVersion(routine);
  EncodeKwabLegacyZotWord(rec, copy.bytes + copy.Config(port), params);
  std::uint8_t* vlan = copy.bytes + copy.Vlan(port);
  vlan[0] = static_cast<std::uint8_t>(params->vlan_id >> 8);
  vlan[1] = static_cast<std::uint8_t>(params->vlan_id);
  const std::uint32_t block = PortBlock(port);
  kwab::SealCrc32(copy.bytes + (block - copy.base), kBlockData);
  const std::uint32_t s = RuvoWriteEeprom(rec, block, copy.bytes + (block - copy.base), kBlockSize);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "%s() RuvoWriteEeprom() return %u, offset 0x%08X\r\n", routine, s, block);
  return s;
}

// The port of a software self-boot routine; a revision 0 image and ports above 3 give 36.
std::uint32_t SwPort(const char* routine, AdapterRecord* rec, std::uint32_t revision, std::uint32_t* port) {
  if (revision == 0) {
    MapiDebugPrint(kLogError, "%s() SW selfboot revision 0 not supported\r\n", routine);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  *port = rec->function_id;
  if (*port > 3) {
    MapiDebugPrint(kLogError, "%s() unsupported port\r\n", routine);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return VYKMAPI_OK;
}

std::uint32_t GetKwabSwSbZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  if (std::uint32_t s = IdentifyKwabPort(rec)) return s;
  std::uint32_t words[19] = {};
  if (std::uint32_t s = SB_LoadNvram(rec, words, 6)) return s;
  const std::uint32_t revision = (words[0] >> 16) & 0x1F;
  if (revision == 6) {
    if (std::uint32_t s = SB_LoadNvram(rec, words, 19)) return s;
  }
  std::uint32_t port = 0;
  if (std::uint32_t s = SwPort("GetKwabSwSbZotCfg", rec, revision, &port)) return s;
  if (!KnownVersion(params)) return BadVersion("GetKwabSwSbZotCfg");
  DecodeSelfBootWord(words[kSwZotWord[port] / 4], words[kSwFlagWord[port] / 4], params);
  return VYKMAPI_OK;
}

std::uint32_t SetKwabSwSbZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  if (std::uint32_t s = IdentifyKwabPort(rec)) return s;
  std::uint8_t image[kSbImageRecordSize];
  if (std::uint32_t s = SB_LoadImage(rec, image, 3)) return s;
  const std::uint32_t revision = (SbWord(image, 0) >> 16) & 0x1F;
  std::uint32_t port = 0;
  if (std::uint32_t s = SwPort("SetKwabSwSbZotCfg", rec, revision, &port)) return s;
  if (!KnownVersion(params)) return BadVersion("SetKwabSwSbZotCfg");
  if (params->boot_protocol < 1 || params->boot_protocol > 4) {
    MapiDebugPrint(kLogError, "SetKwabSwSbZotCfg() invalid 'boot_prot' value(%u)\r\n", params->boot_protocol);
    return VYKMAPI_INVALID_PARAMETER;
  }
  const std::uint32_t flag_at = kSwFlagWord[port];
  const std::uint32_t word_at = kSwZotWord[port];
  SetSbWord(image, flag_at, (SbWord(image, flag_at) & ~1u) | (params->preboot_wol != 0 ? 1 : 0));
  SetSbWord(image, word_at, EncodeSelfBootWord(SbWord(image, word_at), params, rec->media_type));
  if (port == 0) {
    if (std::uint32_t s = SB_Save(rec, 0, image, 4)) return s;
    if (std::uint32_t s = SB_Save(rec, word_at, image, 1)) return s;
  } else {
    if (std::uint32_t s = SB_Save(rec, word_at, image, 1)) return s;
    if (std::uint32_t s = SB_Save(rec, flag_at, image, 1)) return s;
  }
  if (((SbWord(image, 0) >> 16) & 0xFF) < kSwFormat1) return VYKMAPI_OK;
  // The checksum byte of the extended-data word makes the header and that word sum to 0.
  const std::uint32_t ext = SbWord(image, kSbExtWord);
  const std::uint32_t fixed = ((ext >> 24) - SB_Chksum_All_Rev(rec, image)) & 0xFF;
  SetSbWord(image, kSbExtWord, (ext & 0x00FFFFFF) | (fixed << 24));
  const std::uint32_t at = revision >= 2 && revision <= 7 ? SwHeaderSize(revision) : 16;
  const std::uint32_t word = SbWord(image, kSbExtWord);
  return SaveWords(rec, at, &word, 1, "SB_Save");
}

std::uint32_t SetKwabHwSbZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  std::uint32_t words[8] = {};
  if (std::uint32_t s = HW_SB_LoadNvram(rec, words, 8)) return s;
  if (!KnownVersion(params)) return BadVersion("SetKwabHwSbZotCfg");
  words[1] = (words[1] & ~1u) | (params->preboot_wol != 0 ? 1 : 0);
  words[3] = EncodeSelfBootWord(words[3], params, rec->media_type);
  std::uint8_t image[32];
  std::memcpy(image, words, sizeof image);
  words[0] = (words[0] & 0x01FFFFFF) | (HwSbZotParity(0, image) << 25);
  std::memcpy(image, words, sizeof image);
  words[2] = (words[2] & 0x01FFFFFF) | (HwSbZotParity(1, image) << 25);
  std::memcpy(image, words, sizeof image);
  words[4] = (words[4] & 0xC000FFFF) | (HwSbZotParity(2, image) << 16);
  return SaveWords(rec, 0, words, 8, "HW_SB_Save");
}

}  // namespace

void DecodeKwabLegacyZotWord(std::uint32_t w, ZOT_PARAMS* p) {
  p->preboot_wol = w & kCfgPrebootWol;
  p->option_rom_enabled = (w & kCfgOptionRom) != 0 ? 1 : 0;
  const std::uint32_t speed = (w & kCfgLinkSpeedMask) >> kCfgLinkSpeedShift;
  p->link_speed = speed >= 1 && speed <= 6 ? speed : 0;
  p->banner_enabled = (w & kCfgBanner) != 0 ? 1 : 0;
  p->hot_key = (w & kCfgHotKey) != 0 ? 1 : 0;
  p->boot_strap_type = (w >> kCfgBootStrapShift) & 3;
  p->banner_timeout = (w >> kCfgBannerTimeoutShift) & 0xF;
  switch (w & kBootProtBits) {
    case 0: p->boot_protocol = 1; break;
    case kCfgBootProt20: p->boot_protocol = 2; break;
    case kCfgBootProt21: p->boot_protocol = 3; break;
    case kCfgBootProt20 | kCfgBootProt21: p->boot_protocol = 4; break;
    case kBootProtBits: p->boot_protocol = 0; break;
    default: break;
  }
  p->vlan_enabled = (w & kCfgVlanMode) != 0 ? 1 : 0;
}

void EncodeKwabLegacyZotWord(AdapterRecord* rec, std::uint8_t* word, const ZOT_PARAMS* p) {
  std::uint32_t w = kwab::Be32(word);
  w &= ~(kCfgPrebootWol | kCfgOptionRom | kCfgLinkSpeedMask | kCfgBanner | kCfgHotKey | (3u << kCfgBootStrapShift) |
         (0xFu << kCfgBannerTimeoutShift) | kBootProtBits | kCfgVlanMode);
  w |= Bit(p->option_rom_enabled, kCfgOptionRom) | Bit(p->preboot_wol, kCfgPrebootWol) |
       Bit(p->banner_enabled, kCfgBanner) | Bit(p->hot_key, kCfgHotKey) | Bit(p->vlan_enabled, kCfgVlanMode);
  w |= (p->banner_timeout & 0xF) << kCfgBannerTimeoutShift;
  switch (p->boot_protocol) {
    case 0: w |= kBootProtBits; break;
    case 2: w |= kCfgBootProt20; break;
    case 3: w |= kCfgBootProt21; break;
    case 4: w |= kCfgBootProt20 | kCfgBootProt21; break;
    default: break;
  }
  if (p->boot_strap_type >= 1 && p->boot_strap_type <= 3) w |= p->boot_strap_type << kCfgBootStrapShift;
  if (rec->media_type == kFibre) {
    if (p->link_speed == 6) w |= 6u << kCfgLinkSpeedShift;
  } else if (p->link_speed >= 1 && p->link_speed <= 6) {
    w |= p->link_speed << kCfgLinkSpeedShift;
  }
  kwab::PutBe32(word, w);
}

std::uint32_t OddParityBits(std::uint32_t value, std::uint32_t bytes) {
  std::uint32_t out = 0;
  for (std::uint32_t i = 0; i < bytes && i < 4; ++i) {
    if ((__builtin_popcount((value >> (8 * i)) & 0xFF) & 1) == 0) out |= 1u << i;
  }
  return out;
}

std::uint32_t HwSbZotParity(std::uint32_t format, const std::uint8_t* image) {
  const auto word = [&](std::uint32_t at) { return SbWord(image, at); };
  // The 16-bit halves of a host-order word: offset 0 the low half, 2 the high half.
  const auto half = [&](std::uint32_t at) { return (word(at & ~3u) >> (8 * (at & 2))) & 0xFFFF; };
  switch (format) {
    case 2:
      return OddParityBits(half(16), 2) << 12 | OddParityBits(word(20), 4) << 8 | OddParityBits(word(24), 4) << 4 |
             OddParityBits(word(28), 4);
    case 1: return OddParityBits(word(8), 3) << 4 | OddParityBits(word(12), 4);
    default:
      return OddParityBits(half(2) & 0x1FF, 1) << 6 | OddParityBits(half(0), 2) << 4 | OddParityBits(word(4), 4);
  }
}

std::uint32_t GetKwabHwSbZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  std::uint32_t words[8] = {};
  if (std::uint32_t s = HW_SB_LoadNvram(rec, words, 8)) {
    MapiDebugPrint(kLogError, "GetKwabHwSbZotCfg() HW_SB_LoadNvram() failed %u\r\n", s);
    return s;
  }
  if (!KnownVersion(params)) return BadVersion("GetKwabHwSbZotCfg");
  DecodeSelfBootWord(words[3], words[1], params);
  return VYKMAPI_OK;
}

std::uint32_t GetKwabZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  if (IsHwSelfBootImage(rec) != 0) return GetKwabHwSbZotCfg(rec, params);
  if (IsLegacyBootCode(rec) != 0) return GetKwabLegacyZotCfg(rec, params);
  if (IsSwSelfBootImage(rec) != 0) return GetKwabSwSbZotCfg(rec, params);
  MapiDebugPrint(kLogError, "GetKwabZotCfg() OTP not supported\r\n");
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

std::uint32_t SetKwabZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  if (IsHwSelfBootImage(rec) != 0) return SetKwabHwSbZotCfg(rec, params);
  if (IsLegacyBootCode(rec) != 0) return SetKwabLegacyZotCfg(rec, params);
  if (IsSwSelfBootImage(rec) != 0) return SetKwabSwSbZotCfg(rec, params);
  MapiDebugPrint(kLogError, "SetKwabZotCfg() OTP not supported\r\n");
  return VYKMAPI_NOT_SUPPORTED_NIC;
}
