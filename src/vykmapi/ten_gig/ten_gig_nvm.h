#pragma once
// The 10G family's NVRAM: the access dispatch, the directories and their CRCs, the image lookup,
// the version texts of the images, the room search and the programming of the extended
// directory's VPD image.
//
// Byte order: the NVRAM holds big-endian 32-bit words. BTzraReadEeprom delivers the NVRAM bytes
// unchanged; BTzraWriteEeprom byte-reverses every whole word of the caller's buffer in place
// before the driver gets it, and the driver stores each word it is given byte-reversed, so a
// buffer written back in the form it was read lands unchanged. A CRC is computed over the bytes
// in NVRAM order and put into the buffer as a host-order (little-endian) word.
//

#include <cstdint>
#include <span>

#include "platform/tzra_nvram_layout.h"
#include "runtime/byte_order.h"
#include "runtime/crc32_table.h"
#include "vykmapi/base/adapter_record.h"

// NVRAM bytes through the native NVM calls for the native 10G driver, else the ethtool EEPROM
// requests; the callee's status.
std::uint32_t BTzraReadEeprom(AdapterRecord* rec, std::uint32_t offset, void* buf, std::uint32_t len);
// Leaves the first len / 4 words of buf byte-reversed. A store of a device change
// (core/device_change.h): an NVRAM range of kTenGigNvramFamily (earlier/nvram_access.h).
std::uint32_t BTzraWriteEeprom(AdapterRecord* rec, std::uint32_t offset, void* buf, std::uint32_t len);

// The layout (platform/tzra_nvram_layout.h) as tzra::k...; NVRAM words are big-endian
// (tzra::Be32, tzra::PutBe32), a region's CRC word behind it little-endian (tzra::IsCrc32Sealed,
// tzra::SealCrc32).
namespace tzra {
using namespace skelder::product::tzra;
using skelder::runtime::Be32;
using skelder::runtime::IsCrc32Sealed;
using skelder::runtime::PutBe32;
using skelder::runtime::SealCrc32;
}  // namespace tzra

// One directory entry of either directory.
struct TzraDirEntry {
  std::uint32_t sram;
  std::uint32_t attribute;
  std::uint32_t nvram;
  std::uint32_t Type() const { return attribute & tzra::kTypeMask; }
  std::uint32_t Length() const { return attribute & tzra::kLengthMask; }
};
TzraDirEntry TzraEntryAt(const std::uint8_t* bytes);
void PutTzraEntry(std::uint8_t* bytes, const TzraDirEntry& entry);
// Entry i of the head (the first 256 NVRAM bytes) and entry k of an extended directory.
TzraDirEntry TzraPrimaryEntry(const std::uint8_t* head, std::uint32_t i);
TzraDirEntry TzraExtendedEntry(const std::uint8_t* ext, std::uint32_t k);
// Whether primary entry 15 holds the extended directory.
bool TzraHoldsExtended(const TzraDirEntry& entry15);

// Reads the head and checks the magic, the bootstrap CRC and the directory CRC: 0; the read's
// status; 58 (logged with `routine`'s name). CheckTzraHead checks a head already read.
std::uint32_t ReadTzraHead(AdapterRecord* rec, std::uint8_t head[tzra::kHeadBytes], const char* routine);
std::uint32_t CheckTzraHead(const std::uint8_t head[tzra::kHeadBytes], const char* routine);
// Reads an extended directory: 0; the read's status; 58 when its count is above the 64 entries
// it holds.
std::uint32_t ReadTzraExtended(AdapterRecord* rec, std::uint32_t address, std::uint8_t ext[tzra::kExtendedBytes],
                               const char* routine);
// Rewrites primary entry 15 as the extended directory at `address`, with the directory's CRC.
std::uint32_t WriteTzraExtendedEntry(AdapterRecord* rec, std::uint32_t address);
// Points the entry of the first image of `type` (the primary directory before the extended one)
// at `address`, its directory's CRC renewed, in one write: 0; 235 when there is none; 58; the
// status of a read or the write.
std::uint32_t PointTzraImage(AdapterRecord* rec, std::uint32_t type, std::uint32_t address);

// The NVRAM address and length of the first image of `type`, the primary directory before the
// extended one: 0; 235 (length 0) when there is none; 58 for a bad magic or CRC, or an extended
// directory counting more than 64 images; the read's status.
std::uint32_t GetTzraCfgOffsetLen(AdapterRecord* rec, std::uint32_t type, std::uint32_t* offset, std::uint32_t* len);

// The library's table of the 10G image types.
struct TzraImageRow {
  const char* name;
  const char* option;  // "" when the type has no option
  std::uint32_t processor;
  std::uint32_t type;
};
std::span<const TzraImageRow> TzraImageTable();
const TzraImageRow* FindTzraImage(std::uint32_t type);

// Words of an image: from `image` in memory when it is not null (its first image_size bytes;
// a read beyond them answers 5), else from the NVRAM at image_offset + offset. At least one word.
std::uint32_t common_nvm_read_NVM_or_image(AdapterRecord* rec, const std::uint32_t* image, std::uint32_t image_size,
                                           std::uint32_t image_offset, std::uint32_t offset, std::uint32_t* out,
                                           std::uint32_t len);
// The version text of the image of `type` at NVRAM image_offset (or in memory), into text (at
// least kTzraVersionTextBytes, cleared first); fills fields of info (null for types that need
// none) by its version: zot_desc, the option-ROM texts, zot_rom_id, iscsi_boot_ip_mode.
inline constexpr std::uint32_t kTzraVersionTextBytes = 67;
std::uint32_t common_nvm_fw_ver_string(AdapterRecord* rec, std::uint32_t image_offset, std::uint32_t type, char* text,
                                       TZRA_FW_INFO* info, const std::uint32_t* image = nullptr,
                                       std::uint32_t image_size = 0);

// An NVRAM address where len + 4 bytes of an image of `type` can be written, moving other images
// down when the free space is fragmented (ext_scratch, 776 bytes, then holds the extended
// directory as a move left it): 0; 241 (*offset 0xFFFFFFFF when the NVRAM is too small); 58;
// 235; 1; the status of a read or write.
std::uint32_t common_nvm_find_room(AdapterRecord* rec, std::uint32_t type, std::uint32_t len, std::uint8_t* ext_scratch,
                                   std::uint32_t* offset);

// Copies a described region {source offset, destination, length} of src to dst + (destination
// - base) when the destination is at least base and the source offset not 0.
void CopyImageRegion(const std::uint32_t desc[3], const std::uint8_t* src, std::uint8_t* dst, std::uint32_t base);
// Programs the image (NVRAM order; a sectioned image is flattened first) as the VPD image of
// the extended directory, creating the directory when there is none, replacing an older VPD
// image's entry in place: 0; 5 for a malformed sectioned image; 36; 239 when the directory is
// full; 241; 1; the status of a read, write or lookup. The caller's buffer is left unchanged.
std::uint32_t common_nvm_prog_image_in_extended_dir(AdapterRecord* rec, const std::uint32_t* image, std::uint32_t len);
