// The 10G VLAN table (image 0x80800001): 4,296 bytes and their CRC. Version 1; the VLAN modes of
// four ports in one word; per function a word {PVID, priority, a carried byte} and a membership
// bitmap of 128 words.

#include <cstdio>
#include <cstring>
#include <vector>

#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kVlanTableType = 0x80800001;
constexpr std::uint32_t kVlanTableBytes = 4296;
constexpr std::uint32_t kFuncEntry = 8;
constexpr std::uint32_t kFuncStride = 532;
constexpr std::uint32_t kBitmapWords = 128;
// The byte of the mode word that holds record port k's mode.
constexpr unsigned kModeShift[4] = {0, 16, 8, 24};
constexpr std::uint32_t kMaxPvid = 4094;
constexpr std::uint32_t kMaxPcp = 7;
constexpr std::uint32_t kMaxVlanMode = 2;

// The checks and the read both routines share: the chip, the port, the blocks, the image of its
// full length, its version and the record's. On success `image` holds the table and its CRC.
std::uint32_t ReadVlanTable(AdapterRecord* rec, const VLAN_TABLE* table, const char* routine,
                            std::vector<std::uint8_t>* image, std::uint32_t* offset, std::uint32_t* image_length = nullptr) {
  if (IsJvax(rec) != 0) {
    MapiDebugPrint(kLogError, "%s() only Jvb and later chips are supported\r\n", routine);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = IdentifyTzraPort(rec)) return s;
  TzraBlocks blocks;
  if (std::uint32_t s = ReadTzraBlocks(rec, &blocks)) return s;
  std::uint32_t length = 0;
  if (std::uint32_t s = GetTzraCfgOffsetLen(rec, kVlanTableType, offset, &length)) return s;
  MapiDebugPrint(kLogInfo, "Vlan table offset 0x%X lenght 0x%X\n", *offset, length);
  // A shorter image would be read and written past its end, into the next one.
  if (length < kVlanTableBytes + 4) {
    MapiDebugPrint(kLogError, "%s() vlan table is not supported, len(%u)\r\n", routine, length);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (image_length != nullptr) *image_length = length;
  image->assign(kVlanTableBytes + 4, 0);
  if (std::uint32_t s = BTzraReadEeprom(rec, *offset, image->data(), kVlanTableBytes)) {
    MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %u, offset 0x%08X\r\n", routine, s, *offset);
    return s;
  }
  const std::uint32_t version = tzra::Be32(image->data());
  MapiDebugPrint(kLogInfo, "VLTimage_version %d\n", static_cast<int>(version));
  if (version != 1) {
    MapiDebugPrint(kLogError, "%s() VLTimage_version mismatch\n", routine);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (table->version != 1) {
    MapiDebugPrint(kLogError, "%s() unsupported version\r\n", routine);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  return VYKMAPI_OK;
}

std::uint32_t FuncAt(std::uint32_t i) { return kFuncEntry + kFuncStride * i; }

}  // namespace

std::uint32_t GetTzraNicVLanCfg(AdapterRecord* rec, VLAN_TABLE* table) {
  std::vector<std::uint8_t> image;
  std::uint32_t offset = 0;
  if (std::uint32_t s = ReadVlanTable(rec, table, "GetTzraNicVLanCfg", &image, &offset)) return s;
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t word = tzra::Be32(image.data() + FuncAt(i));
    VLAN_TABLE_FUNC& f = table->func[i];
    f.pvid = static_cast<std::uint16_t>(word);
    f.pcp = static_cast<std::uint8_t>(word >> 16);
    for (std::uint32_t k = 0; k < kBitmapWords; ++k) f.vlan_bitmap[k] = tzra::Be32(image.data() + FuncAt(i) + 4 + 4 * k);
  }
  const std::uint32_t modes = tzra::Be32(image.data() + 4);
  for (std::uint32_t k = 0; k < 4; ++k) table->port[k].vlan_mode = static_cast<std::uint8_t>(modes >> kModeShift[k]);
  MapiDebugPrint(kLogInfo, "vlan_ids (%u %u %u %u)", table->port[0].vlan_mode, table->port[1].vlan_mode,
                 table->port[2].vlan_mode, table->port[3].vlan_mode);
  return VYKMAPI_OK;
}

std::uint32_t SetTzraNicVLanCfg(AdapterRecord* rec, VLAN_TABLE* table) {
  static constexpr const char* kName = "SetTzraNicVLanCfg";
  std::vector<std::uint8_t> image;
  std::uint32_t offset = 0, length = 0;
  if (std::uint32_t s = ReadVlanTable(rec, table, kName, &image, &offset, &length)) return s;
  bool change = false;
  std::uint32_t modes = 0;
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::uint32_t mode = table->port[k].vlan_mode;
    if (mode > kMaxVlanMode) {
      MapiDebugPrint(kLogError, "SetTzraNicVLanCfg() wrong VLAN mode port [%d] [%d]\n", static_cast<int>(k),
                     static_cast<int>(mode));
      return VYKMAPI_INVALID_PARAMETER;
    }
    modes |= mode << kModeShift[k];
  }
  if (modes != tzra::Be32(image.data() + 4)) {
    MapiDebugPrint(kLogInfo, "SetTzraNicVLanCfg() VLAN type got updated\n");
    change = true;
  }
  tzra::PutBe32(image.data() + 4, modes);
  for (std::uint32_t i = 0; i < 8; ++i) {
    const VLAN_TABLE_FUNC& f = table->func[i];
    if (f.pvid > kMaxPvid) {
      MapiDebugPrint(kLogError, "SetTzraNicVLanCfg() wrong PVID func [%i] [%d]\n", static_cast<int>(i), f.pvid);
      return VYKMAPI_INVALID_PARAMETER;
    }
    if (f.pcp > kMaxPcp) {
      MapiDebugPrint(kLogError, "SetTzraNicVLanCfg() wrong PCP func [%i] [%d]\n", static_cast<int>(i), f.pcp);
      return VYKMAPI_INVALID_PARAMETER;
    }
    std::uint8_t* entry = image.data() + FuncAt(i);
    const std::uint32_t word = f.pvid | (std::uint32_t{f.pcp} << 16) | (std::uint32_t{f.nvram_top} << 24);
    if (word != tzra::Be32(entry)) {
      MapiDebugPrint(kLogInfo, "SetTzraNicVLanCfg() VLAN function data got updated\n");
      change = true;
    }
    tzra::PutBe32(entry, word);
    for (std::uint32_t k = 0; k < kBitmapWords; ++k) {
      std::uint8_t stored[4];
      tzra::PutBe32(stored, f.vlan_bitmap[k]);
      for (std::uint32_t b = 0; b < 4; ++b) {
        std::uint8_t& nvm = entry[4 + 4 * k + b];
        if (nvm == stored[b]) continue;
        MapiDebugPrint(kLogInfo, "Bitmap Index [%d] NVM 0x%X user 0x%X\n", static_cast<int>(4 * k + b), nvm, stored[b]);
        nvm = stored[b];
        change = true;
      }
    }
  }
  tzra::SealCrc32(image.data(), kVlanTableBytes);
  // The new table with its CRC goes to free room and the directory takes it in one write: a cut
  // or a failed write leaves the old table in use, never a mix of both.
  std::uint8_t ext[tzra::kExtendedBytes] = {};
  std::uint32_t room = 0;
  // Room for the whole image as the directory gives its length (at least the table and its CRC).
  if (std::uint32_t s = common_nvm_find_room(rec, kVlanTableType, length - 4, ext, &room)) {
    MapiDebugPrint(kLogError, "SetTzraNicVLanCfg() common_nvm_find_room() return %u\r\n", s);
    return s;
  }
  if (std::uint32_t s = WriteTzraBytes(rec, image.data(), room, kVlanTableBytes + 4, kName)) return s;
  if (std::uint32_t s = PointTzraImage(rec, kVlanTableType, room)) {
    MapiDebugPrint(kLogError, "SetTzraNicVLanCfg() PointTzraImage() return %u, offset 0x%08X\r\n", s, room);
    return s;
  }
  return change ? VYKMAPI_REBOOT_REQUIRED : VYKMAPI_OK;
}
