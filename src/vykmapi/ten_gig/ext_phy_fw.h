#pragma once
// External PHY firmware download of the 10G family: the image header and its PHY type, the
// PHY that matches it, the driver's prepare and restore commands around the method of the PHY
// kind (SFX7101 SPI flash, the Pzya and Pzyb mailbox, the SPI ROM behind the 8051), all over
// the register access of ext_phy_access.h.
//
// Statuses: 0; 36 no PHY of the port matches the image; 98 the port cannot be identified; 228 a
// download step failed or timed out; 229 not a valid PHY firmware file, or data shorter than
// the method reads; 230 a PHY register or the preparation cannot be reached, or the Pzyb PHY
// reported a failure; the access layer's statuses unchanged. A restore failure replaces the
// method's status.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The 20-byte image header, little-endian words; the data follows.
struct PHY_FW_IMAGE_HEADER {
  std::uint32_t magic;  // 0x669955AA
  std::uint32_t version;  // 2
  char phy_type[4];  // "Pzya", "Pzyd" .. "Pzyj", "sfph"
  std::uint32_t image_info;
  std::uint32_t byte_cnt;
};
static_assert(sizeof(PHY_FW_IMAGE_HEADER) == 20);

inline constexpr std::uint32_t kPhyFwMagic = 0x669955AA;
inline constexpr std::uint32_t kPhyFwVersion = 2;
// What the methods read of the data: the SPI ROM method a fixed 16 KiB; the SFX7101 method the
// version bytes up to data offset 0x151.
inline constexpr std::uint32_t kPelrRomSize = 16384;
inline constexpr std::uint32_t kSfx7101VersionEnd = 0x152;

// Entry of the 10G branch of the public PHY firmware entry; the record is the entry's copy.
std::uint32_t WriteTzraPhyFw(AdapterRecord* rec, const std::uint8_t* image, std::uint32_t length);

std::uint32_t phyfw_flash_download(AdapterRecord* rec, const std::uint8_t* image, std::uint32_t length);
// 0 with *phy_type the PHY type the image is for; 229 otherwise (logged).
std::uint32_t phyfw_verify_image_header(const std::uint8_t* image, std::uint32_t length, std::uint32_t* phy_type);

std::uint32_t phyfw_sfx7101_sp_sw_reset(AdapterRecord* rec);
std::uint32_t phyfw_sfx7101_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size);
std::uint32_t phyfw_pzya_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size);
std::uint32_t phyfw_pzyb_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size);
std::uint32_t phyfw_pelr_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size);
std::uint32_t phyfw_phy_pelr_rom_write_enable(AdapterRecord* rec, std::uint32_t enable);
// Waits until the SPI ROM has finished a write; every wait at most 999 passes (228).
std::uint32_t phyfw_phy_pelr_rom_wait(AdapterRecord* rec);

// The 4-byte group of the mailbox methods at `i` as its two 16-bit halves; bytes past the data
// read 0.
void PhyFwMailboxWord(const std::uint8_t* data, std::uint32_t size, std::uint32_t i, std::uint16_t* low,
                      std::uint16_t* high);
