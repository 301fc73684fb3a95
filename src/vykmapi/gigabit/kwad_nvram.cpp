#include <cstring>
#include <utility>
#include <vector>

#include "platform/product_data.h"
#include "runtime/byte_order.h"
#include "runtime/crc32_table.h"
#include "vykmapi/core/boot_block.h"
#include "vykmapi/core/device_change.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/gigabit/kwad.h"

namespace {

using namespace kwad;

constexpr std::size_t kHeadSize = 0x100;  // bootstrap and directory
constexpr std::size_t kVersionTextOffset = 16;
constexpr std::size_t kVersionTextLength = 12;

using skelder::runtime::Be32;
using skelder::runtime::PutBe32;

// The region [first, end) of the image and its CRC word at `end`.
bool RegionOk(const std::uint8_t* image, std::size_t first, std::size_t end) {
  return skelder::runtime::IsCrc32Sealed(image + first, end - first);
}
void SealRegion(std::uint8_t* image, std::size_t first, std::size_t end) {
  skelder::runtime::SealCrc32(image + first, end - first);
}

// A read of `length` bytes at `offset`; the failure logged for `routine`.
std::uint32_t Read(const char* routine, AdapterRecord* rec, std::uint32_t offset, std::uint8_t* buffer,
                   std::uint32_t length) {
  const std::uint32_t s = BKwadReadEeprom(rec, offset, buffer, length);
  if (s != VYKMAPI_OK) MapiDebugPrint(kLogError, "%s() EthtoolGetEeprom() return %u, offset %u\r\n", routine, s, offset);
  return s;
}

// The magic and the bootstrap and directory CRCs of the first 256 bytes.
std::uint32_t CheckHead(const char* routine, const std::uint8_t* image) {
  if (std::memcmp(image, kMagic, sizeof kMagic) != 0) {
    MapiDebugPrint(kLogError, "%s() invalid EEPROM magic value\r\n", routine);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  if (!RegionOk(image, 0, kBootstrapEnd)) {
    MapiDebugPrint(kLogError, "%s() Bootstrap checksum failed\r\n", routine);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  if (!RegionOk(image, kDirectory, kDirectoryEnd)) {
    MapiDebugPrint(kLogError, "%s() directory checksum failed\r\n", routine);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  return VYKMAPI_OK;
}

struct DirEntry {
  std::uint32_t sram;
  std::uint32_t type;
  std::uint32_t length;  // 0: empty
  std::uint32_t start;
};
DirEntry EntryAt(const std::uint8_t* image, std::size_t i) {
  const std::uint8_t* e = image + kDirectory + kDirectoryEntrySize * i;
  const std::uint32_t attribute = Be32(e + 4);
  return {Be32(e), attribute & kTypeMask, attribute & kLengthMask, Be32(e + 8)};
}

int PortOf(const AdapterRecord* rec) { return rec->function_id == 0 ? 0 : 1; }

// The flash address translation of the image reads: the chip id register and, but on Kwaf, the
// flash window register are read; their values do not change the NVRAM offset.
void XlateFlashVirtAddr(AdapterRecord* rec) {
  std::uint32_t chip = 0;
  if (ReadPelrRegIfSupported(rec, 0x808, &chip) == 0) {
    MapiDebugPrint(kLogError, "xlate_flash_virt_addr() ReadPelrReg() failed.\r\n");
  }
  if ((rec->chip_rev_id >> 16) == skelder::product::kKwafDeviceId) return;
  std::uint32_t window = 0;
  if (ReadPelrRegIfSupported(rec, 0x6414, &window) == 0) {
    MapiDebugPrint(kLogError, "xlate_flash_virt_addr() EthtoolRegRd() failed.\r\n");
  }
}

// The version text of the image at NVRAM `start` into a 16-byte field.
std::uint32_t VersionText(AdapterRecord* rec, std::uint32_t start, char* field) {
  if (start > UINT32_MAX - kVersionTextOffset - kVersionTextLength) {
    MapiDebugPrint(kLogError, "GetKwadFwInfo() image offset 0x%08X out of range\r\n", start);
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  XlateFlashVirtAddr(rec);
  std::uint8_t text[kVersionTextLength];
  const std::uint32_t at = start + kVersionTextOffset;
  if (std::uint32_t s = Read("GetKwadFwInfo", rec, at, text, sizeof text)) return s;
  std::memset(field, 0, kFwVersionTextSize);
  std::memcpy(field, text, sizeof text);
  return VYKMAPI_OK;
}

// The image fields of the record and the record version that has them.
struct VersionField {
  std::uint32_t type;
  std::uint32_t from_version;
  char (KWAD_FW_INFO::*field)[kFwVersionTextSize];
};
constexpr VersionField kVersionFields[] = {
    {kBc2, 1, &KWAD_FW_INFO::bc2_ver},
    {kZot, 1, &KWAD_FW_INFO::zot_ver},
    {kL2Rxp, 1, &KWAD_FW_INFO::l2_rxp_ver},
    {kTvw, 2, &KWAD_FW_INFO::tvw_ver},
    {kIpmiCfg, 2, &KWAD_FW_INFO::ipmi_cfg_ver},
    {kIpmiInit, 2, &KWAD_FW_INFO::ipmi_init_ver},
    {kIpmiServ, 2, &KWAD_FW_INFO::ipmi_serv_ver},
    {kIscsiB, 2, &KWAD_FW_INFO::iscsi_b_ver},
    {kIsbCprg, 2, &KWAD_FW_INFO::isb_cprg_ver},
    {kNcsiCmn, 3, &KWAD_FW_INFO::ncsi_cmn_ver},
    {kNcsiXlib, 3, &KWAD_FW_INFO::ncsi_xlib_ver},
    {kIsbCfg, 4, &KWAD_FW_INFO::isb_cfg_ver},
    {kIsbCfg2, 4, &KWAD_FW_INFO::isb_cfg2_ver},
    {kWyc, 8, &KWAD_FW_INFO::wyc_ver},
};

constexpr std::uint32_t kKwadFwInfoVersion = 9;

// ZOT_PARAMS in the port block's words +0, +8 and +16.
void DecodeZot(const std::uint8_t* block, ZOT_PARAMS* p) {
  const std::uint32_t w0 = Be32(block);
  const std::uint32_t w8 = Be32(block + 8);
  const std::uint32_t w16 = Be32(block + 16);
  p->option_rom_enabled = (w0 >> 25) & 1;
  p->preboot_wol = (w0 >> 24) & 1;
  p->boot_protocol = (w8 & (1u << 22)) != 0 ? 0 : (w8 & 3) + 1;
  p->boot_strap_type = (w8 >> 20) & 3;
  p->banner_enabled = (w8 >> 6) & 1;
  p->banner_timeout = (w8 >> 16) & 15;
  p->hot_key = (w8 >> 7) & 1;
  const std::uint32_t speed = (w8 >> 2) & 15;
  p->link_speed = speed >= 1 && speed <= 6 ? speed : 0;
  p->boot_retry_count = (w8 >> 23) & 7;
  p->vlan_id = w16 & 0xFFFF;
  p->vlan_enabled = (w16 >> 16) & 1;
}

std::uint32_t Bit(std::uint32_t value, unsigned bit) { return value != 0 ? 1u << bit : 0; }

void EncodeZot(const ZOT_PARAMS* p, std::uint32_t media_type, std::uint8_t* block) {
  std::uint32_t w0 = Be32(block) & ~(3u << 24);
  w0 |= Bit(p->option_rom_enabled, 25) | Bit(p->preboot_wol, 24);
  PutBe32(block, w0);

  constexpr std::uint32_t kFields = (1u << 22) | 3u | (3u << 20) | (1u << 6) | (15u << 16) | (1u << 7) | (15u << 2) |
                                    (7u << 23);
  std::uint32_t w8 = Be32(block + 8) & ~kFields;
  switch (p->boot_protocol) {
    case 0: w8 |= (1u << 22) | 3u; break;
    case 2: w8 |= 1; break;
    case 3: w8 |= 2; break;
    case 4: w8 |= 3; break;
    default: break;  // 1, and any other value: network boot
  }
  if (p->boot_strap_type >= 1 && p->boot_strap_type <= 3) w8 |= p->boot_strap_type << 20;
  w8 |= Bit(p->banner_enabled, 6) | ((p->banner_timeout & 15) << 16) | Bit(p->hot_key, 7);
  std::uint32_t speed = p->link_speed >= 1 && p->link_speed <= 6 ? p->link_speed : 0;
  if (media_type == 4 && speed != 6) speed = 0;
  w8 |= speed << 2;
  w8 |= (p->boot_retry_count & 7) << 23;
  PutBe32(block + 8, w8);

  PutBe32(block + 16, (p->vlan_id & 0xFFFF) | Bit(p->vlan_enabled, 16));
}

}  // namespace

std::uint32_t BKwadReadEeprom(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t length) {
  return EthtoolGetEeprom(rec, offset, buffer, length);
}

std::uint32_t BKwadWriteEeprom(AdapterRecord* rec, std::uint32_t offset, const std::uint8_t* buffer,
                               std::uint32_t length) {
  return DeviceStore(rec, NvramTarget(kKwadNvramFamily, rec, offset, GetEepromMaxAccessSize(rec, length)),
                     std::vector<std::uint8_t>(buffer, buffer + length),
                     [&] { return EthtoolSetEeprom(rec, offset, buffer, length, kNvramWriteMagic); });
}

std::uint32_t IdentifyKwadPort(AdapterRecord* rec) {
  rec->function_id = rec->function_no;
  return VYKMAPI_OK;
}

std::uint32_t BKwadRdTestNVRAM(AdapterRecord* rec, std::uint8_t* image) {
  IdentifyKwadPort(rec);
  if (std::uint32_t s = Read("BKwadRdTestNVRAM", rec, 0, image, kCheckedSize)) return s;
  if (std::uint32_t s = CheckHead("BKwadRdTestNVRAM", image)) return s;
  if (!RegionOk(image, kManufacturing, kManufacturingEnd)) {
    MapiDebugPrint(kLogError, "BKwadRdTestNVRAM() manuf checksum failed\r\n");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  if (!RegionOk(image, kFeature, kFeatureEnd)) {
    MapiDebugPrint(kLogError, "BKwadRdTestNVRAM() feature checksum failed\r\n");
    return VYKMAPI_EEPROM_CORRUPTED;
  }
  return VYKMAPI_OK;
}

std::uint32_t GetKwadFwInfo(AdapterRecord* rec, KWAD_FW_INFO* info) {
  std::uint8_t head[kHeadSize];
  if (std::uint32_t s = Read("GetKwadFwInfo", rec, 0, head, sizeof head)) return s;
  if (std::uint32_t s = CheckHead("GetKwadFwInfo", head)) return s;
  const std::uint32_t v = info->version;
  if (v == 0 || v > kKwadFwInfoVersion) {
    MapiDebugPrint(kLogError, "GetKwadFwInfo() return VYKMAPI_UNSUPPORTED_VERSION\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (v >= 9) {
    if (std::uint32_t s = Read("GetKwadFwInfo", rec, kBackupMac, info->backup_mac, sizeof info->backup_mac)) return s;
    const std::uint8_t* m = info->backup_mac;
    MapiDebugPrint(kLogInfo, "GetKwadFwInfo() backup MAC %02X %02X %02X %02X %02X %02X %02X %02X\r\n", m[0], m[1], m[2],
                   m[3], m[4], m[5], m[6], m[7]);
  }
  if (v >= 8) info->cleared_v8 = 0;
  if (v >= 7) info->cleared_v7 = 0;
  if (v >= 5) info->ext_vpd_present = 0;
  if (v >= 4) {
    if (std::uint32_t s = Read("GetKwadFwInfo", rec, kVpd, info->vpd, sizeof info->vpd)) return s;
    for (std::size_t w = 0; w < sizeof info->vpd; w += 4) {
      std::swap(info->vpd[w], info->vpd[w + 3]);
      std::swap(info->vpd[w + 1], info->vpd[w + 2]);
    }
  }
  if (Be32(head + kBootCodeWords) != 0) {
    if (std::uint32_t s = VersionText(rec, Be32(head + kBootCodeStart), info->bc_ver)) return s;
  }
  for (std::size_t i = 0; i < kDirectoryEntries; ++i) {
    const DirEntry e = EntryAt(head, i);
    if (e.length == 0) continue;
    for (const VersionField& f : kVersionFields) {
      if (f.type != e.type || v < f.from_version) continue;
      if (std::uint32_t s = VersionText(rec, e.start, info->*f.field)) return s;
    }
  }
  return VYKMAPI_OK;
}

std::uint32_t GetKwadIscsiCfgOffsetLen(AdapterRecord* rec, std::uint32_t* offset, std::uint32_t* length) {
  IdentifyKwadPort(rec);
  std::uint8_t head[kHeadSize];
  if (std::uint32_t s = Read("GetKwadIscsiCfgOffsetLen", rec, 0, head, sizeof head)) return s;
  if (std::uint32_t s = CheckHead("GetKwadIscsiCfgOffsetLen", head)) return s;
  const std::uint32_t type = PortOf(rec) == 0 ? kIsbCfg : kIsbCfg2;
  for (std::size_t i = 0; i < kDirectoryEntries; ++i) {
    const DirEntry e = EntryAt(head, i);
    if (e.length == 0 || e.type != type) continue;
    *offset = e.start;
    *length = e.length;
    return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogError, "GetKwadIscsiCfgOffsetLen() can not find iSCSI CFG.\r\n");
  return VYKMAPI_NOT_FOUND;
}

std::uint32_t GetKwadIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  std::uint32_t offset = 0;
  std::uint32_t image_length = 0;
  if (std::uint32_t s = GetKwadIscsiCfgOffsetLen(rec, &offset, &image_length)) {
    *length = 0;
    return s;
  }
  return HandOutBootBlock("GetKwadIscsiCfg", "iSCSI", image_length, buffer, length, [&] {
    return Read("GetKwadIscsiCfg", rec, offset, static_cast<std::uint8_t*>(buffer), image_length);
  });
}

std::uint32_t SetKwadIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  std::uint32_t offset = 0;
  std::uint32_t image_length = 0;
  if (std::uint32_t s = GetKwadIscsiCfgOffsetLen(rec, &offset, &image_length)) return s;
  if (!BootBlockLengthMatches("SetKwadIscsiCfg", "iSCSI", image_length, length)) return VYKMAPI_INVALID_PARAMETER;
  const std::uint32_t s = BKwadWriteEeprom(rec, offset, static_cast<const std::uint8_t*>(buffer), length);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "SetKwadIscsiCfg() BKwadWriteEeprom() return %u, offset 0x%08X\r\n", s, offset);
  }
  return s;
}

namespace {

// The checked NVRAM of a boot-agent routine, then its record version (1 to 3, else 54).
std::uint32_t ReadForZot(const char* routine, AdapterRecord* rec, const ZOT_PARAMS* params, std::uint8_t* image) {
  if (std::uint32_t s = BKwadRdTestNVRAM(rec, image)) return s;
  if (params->version < 1 || params->version > 3) {
    MapiDebugPrint(kLogError, "%s() unsupported version\r\n", routine);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t GetKwadZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  std::uint8_t image[kCheckedSize];
  if (std::uint32_t s = ReadForZot("GetKwadZotCfg", rec, params, image)) return s;
  DecodeZot(image + kPortBlock[PortOf(rec)], params);
  return VYKMAPI_OK;
}

std::uint32_t SetKwadZotCfg(AdapterRecord* rec, ZOT_PARAMS* params) {
  std::uint8_t image[kCheckedSize];
  if (std::uint32_t s = ReadForZot("SetKwadZotCfg", rec, params, image)) return s;
  const std::size_t block = kPortBlock[PortOf(rec)];
  EncodeZot(params, rec->media_type, image + block);
  SealRegion(image, kFeature, kFeatureEnd);
  struct Write {
    std::size_t offset;
    std::size_t length;
  } writes[] = {{block, kPortBlockSize}, {kFeatureEnd, 4}};
  for (const Write& w : writes) {
    const std::uint32_t s = BKwadWriteEeprom(rec, static_cast<std::uint32_t>(w.offset), image + w.offset,
                                             static_cast<std::uint32_t>(w.length));
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "SetKwadZotCfg() BKwadWriteEeprom() return %u, offset 0x%08X\r\n", s,
                     static_cast<std::uint32_t>(w.offset));
      return s;
    }
  }
  return VYKMAPI_OK;
}
