#pragma once
// The NVRAM layout of the 10G family (driver "pwf2x" or the native 10G driver), which the
// management library reads and writes and the simulated host's images are built in. Words are
// big-endian; each CRC is the standard CRC-32 of its region, stored little-endian right behind
// it.
//
//   0x000 bootstrap: magic 66 99 55 AA, a word carried, the first-stage boot code's length in
//         words (0x008) and NVRAM address (0x00C; 0xFFFFFFFF unusable), CRC at 0x010
//   0x014 the primary directory: 16 entries of 12 bytes {SRAM start, attribute, NVRAM start},
//         40 carried bytes, CRC of 0x014-0x0FB at 0x0FC; entry 15 may hold the extended
//         directory (776 bytes: count, total length, 64 entries; CRC behind it)
//   path 0: manufacturing 0x100-0x44B (CRC 0x44C), feature 0x450-0x53B (CRC 0x53C); the PCI VPD
//         block 0x540-0x63F (each word byte-reversed against the VPD stream, no CRC)
//   path 1: manufacturing 0x7E8-0xB33 (CRC 0xB34), feature 0xB38-0xC23 (CRC 0xC24)
//   images behind the blocks: from 0x7E8 on the one-path chips, 0xC28 on the others

#include <cstddef>
#include <cstdint>

namespace skelder::product::tzra {

inline constexpr std::uint8_t kMagic[4] = {0x66, 0x99, 0x55, 0xAA};
inline constexpr std::uint32_t kBootCodeLength = 0x008;
inline constexpr std::uint32_t kBootCodeAddress = 0x00C;
inline constexpr std::uint32_t kBootstrapEnd = 0x010;
inline constexpr std::uint32_t kBootstrapBytes = 20;
inline constexpr std::uint32_t kDirectory = 0x014;
inline constexpr std::uint32_t kDirectoryEntries = 16;
inline constexpr std::uint32_t kDirectoryEntrySize = 12;
inline constexpr std::uint32_t kDirectoryEnd = 0x0FC;
inline constexpr std::uint32_t kDirectoryBytes = 236;  // the entries, the carried bytes, the CRC
inline constexpr std::uint32_t kHeadBytes = 256;       // bootstrap and directory
inline constexpr std::uint32_t kExtendedSlot = 15;
inline constexpr std::uint32_t kExtendedBytes = 776;
inline constexpr std::uint32_t kExtendedEntries = 64;
inline constexpr std::uint32_t kExtendedType = 0xE0000000;
inline constexpr std::uint32_t kExtendedAttribute = 0xE100030C;  // the type, processor 1, 780 bytes

// A directory attribute: the type (mask 0xF0800003), the processor id (bits 24-27), the length
// in bytes (bits 2-22; 0: the entry is empty).
inline constexpr std::uint32_t kTypeMask = 0xF0800003;
inline constexpr std::uint32_t kLengthMask = 0x007FFFFC;
inline constexpr std::uint32_t kProcessorMask = 0x0F000000;
constexpr std::uint32_t Attribute(std::uint32_t type, std::uint32_t length, std::uint32_t processor = 1) {
  return (type & kTypeMask) | ((processor << 24) & kProcessorMask) | (length & kLengthMask);
}
// The SRAM start a plain image's entry names, by the processor that runs it.
constexpr std::uint32_t SramStart(std::uint32_t processor) {
  switch (processor) {
    case 3: return 0x1C0000;
    case 4: return 0x240000;
    case 5: return 0x2C0000;
    case 6: return 0x340000;
    default: return 0x08000010;
  }
}

// The blocks of path 0 and path 1.
inline constexpr std::size_t kManufacturing[2] = {0x100, 0x7E8};
inline constexpr std::size_t kManufacturingEnd[2] = {0x44C, 0xB34};
inline constexpr std::size_t kFeature[2] = {0x450, 0xB38};
inline constexpr std::size_t kFeatureEnd[2] = {0x53C, 0xC24};
// The MAC pair (upper word, lower word: the MAC in bytes 2 to 7) of port p: + 400 p.
inline constexpr std::size_t kPortMac[2] = {0x13C, 0x824};
inline constexpr std::size_t kPortStride = 400;
inline constexpr std::size_t kBackupMac = 0x2B4;
inline constexpr std::size_t kVpd = 0x540;
inline constexpr std::size_t kVpdSize = 0x100;
// Where images may start: one-path chips, two-path chips.
inline constexpr std::uint32_t kImageArea[2] = {0x7E8, 0xC28};

}  // namespace skelder::product::tzra
