#pragma once
// The NVRAM layout of the second gigabit family (driver "pwf2"), which the management library
// reads and the simulated host's images are built in. Multi-byte directory and configuration
// words are big-endian; each CRC is the standard CRC-32 of its region, stored little-endian
// right behind it.
//
//   0x000 magic 66 99 55 AA; 0x000-0x00F bootstrap, CRC at 0x010
//   0x014 16 directory entries of 12 bytes {SRAM start, attribute, NVRAM start}, CRC at 0x0FC
//   0x100 manufacturing block, CRC at 0x1FC; 0x200 feature block, CRC at 0x2FC; 0x300 VPD

#include <cstddef>
#include <cstdint>

namespace skelder::product::kwad {

inline constexpr std::uint8_t kMagic[4] = {0x66, 0x99, 0x55, 0xAA};
inline constexpr std::size_t kBootCodeWords = 0x008;  // the boot code's length in words; 0: none
inline constexpr std::size_t kBootCodeStart = 0x00C;  // its NVRAM start
inline constexpr std::size_t kBootstrapEnd = 0x010;
inline constexpr std::size_t kDirectory = 0x014;
inline constexpr std::size_t kDirectoryEntries = 16;
inline constexpr std::size_t kDirectoryEntrySize = 12;
inline constexpr std::size_t kDirectoryEnd = 0x0FC;
inline constexpr std::size_t kManufacturing = 0x100;
inline constexpr std::size_t kManufacturingEnd = 0x1FC;
inline constexpr std::size_t kFeature = 0x200;
inline constexpr std::size_t kFeatureEnd = 0x2FC;
inline constexpr std::size_t kVpd = 0x300;
inline constexpr std::size_t kVpdSize = 0x100;
inline constexpr std::size_t kMinimumSize = 0x400;

// A directory attribute: bits 23..2 the image length in bytes (0: the entry is empty), the
// attribute AND kTypeMask the image type.
inline constexpr std::uint32_t kLengthMask = 0x00FFFFFC;
inline constexpr std::uint32_t kTypeMask = 0xF0000001;
constexpr std::uint32_t Attribute(std::uint32_t type, std::uint32_t length) { return type | (length & kLengthMask); }

// Manufacturing-block fields: 8 bytes each, a MAC address in bytes 2 to 7.
inline constexpr std::size_t kPortMac[2] = {0x134, 0x188};
inline constexpr std::size_t kIscsiMac[2] = {0x15C, 0x1B0};
inline constexpr std::size_t kBackupMac = 0x164;

// The boot-agent block of each port in the feature block.
inline constexpr std::size_t kPortBlock[2] = {0x214, 0x288};
inline constexpr std::size_t kPortBlockSize = 116;

enum ImageType : std::uint32_t {
  kBc2 = 0x00000000,
  kZot = 0x10000000,  // boot agent
  kL2Rxp = 0x20000000,
  kTvw = 0x30000000,
  kNcsiCmn = 0x40000000,
  kNcsiXlib = 0x50000000,
  kIpmiCfg = 0x70000000,
  kIpmiInit = 0x80000000,
  kIpmiServ = 0x90000000,
  kIsbCprg = 0xB0000000,
  kIsbCfg = 0xC0000000,  // iSCSI configuration, port 0
  kIscsiB = 0xD0000000,
  kIsbCfg2 = 0xE0000000,  // iSCSI configuration, port 1
  kWyc = 0x40000001,
};

}  // namespace skelder::product::kwad
