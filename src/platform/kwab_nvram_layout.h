#pragma once
// The NVRAM layouts of the legacy gigabit family (Ruvo chips, board family Kwab), which the
// management library reads and writes and the test images are built in. Words are big-endian;
// each block CRC is the standard CRC-32 of the block, stored little-endian right behind it.
//
// Legacy directory layout:
//   0x000 magic 66 99 55 AA; 0x008 boot code length in words; 0x00C boot code start;
//         0x010 CRC of 0x000-0x00F
//   0x014 primary directory: 8 entries of 12 bytes {SRAM address, attribute, NVRAM start}
//   0x074 manufacturing block 0 (ports 0 and 1), 136 bytes, CRC at 0x0FC
//   0x200 manufacturing block 1 (ports 2 and 3), 136 bytes, CRC at 0x288
// Software self-boot image: byte 0 is 0xA5, at most 8 KB. Hardware self-boot image: the low
// half of word 0 (bytes 2 and 3) is 0xABCD.

#include <cstddef>
#include <cstdint>

namespace skelder::product::kwab {

inline constexpr std::uint8_t kMagic[4] = {0x66, 0x99, 0x55, 0xAA};
inline constexpr std::uint32_t kMagicWord = 0x669955AA;
inline constexpr std::uint32_t kBootCodeWords = 0x008;
inline constexpr std::uint32_t kBootCodeStart = 0x00C;
inline constexpr std::uint32_t kBootstrapSize = 0x010;
inline constexpr std::uint32_t kBootstrapCrc = 0x010;
inline constexpr std::uint32_t kBootstrapRead = 20;  // header and its CRC

inline constexpr std::uint32_t kDirectory = 0x014;
inline constexpr std::uint32_t kDirectoryEntries = 8;
inline constexpr std::uint32_t kEntrySize = 12;
inline constexpr std::uint32_t kDirectorySize = kDirectoryEntries * kEntrySize;  // 96

// An entry: type in bits 31..24, length in 32-bit words in bits 21..0 (0: empty).
inline constexpr std::uint32_t kEntryLengthMask = 0x003FFFFF;
constexpr std::uint32_t EntryType(std::uint32_t attribute) { return attribute >> 24; }
constexpr std::uint32_t EntryBytes(std::uint32_t attribute) { return (attribute * 4) & 0xFFFFFC; }
constexpr std::uint32_t EntryAttribute(std::uint32_t type, std::uint32_t bytes) { return (type << 24) | (bytes / 4); }

// Entry types.
inline constexpr std::uint32_t kTypeAsfCpuA = 0x02;
inline constexpr std::uint32_t kTypeAsfCfg = 0x04;
inline constexpr std::uint32_t kTypeIscsiCfg0 = 0x05;
inline constexpr std::uint32_t kTypeFence = 0x08;  // a region directory maintenance leaves alone
inline constexpr std::uint32_t kTypeIscsiCfg1 = 0x0B;
inline constexpr std::uint32_t kTypeZkeCfg = 0x0C;
inline constexpr std::uint32_t kTypeExtendedDirectory = 0x10;
inline constexpr std::uint32_t kTypeZkeData = 0x11;
inline constexpr std::uint32_t kTypeZkeWebData = 0x12;
inline constexpr std::uint32_t kTypeExtendedVpd = 0x14;
inline constexpr std::uint32_t kTypeIscsiCfg2 = 0x82;
inline constexpr std::uint32_t kTypeIscsiCfg3 = 0x83;
// Types above this one live in the extended directory.
inline constexpr std::uint32_t kLastPrimaryType = 0x80;

// The extended directory: 16 entries of 12 bytes and their CRC, 49 words in all.
inline constexpr std::uint32_t kExtendedEntries = 16;
inline constexpr std::uint32_t kExtendedSize = kExtendedEntries * kEntrySize;  // 192
inline constexpr std::uint32_t kExtendedWithCrc = kExtendedSize + 4;           // 196
inline constexpr std::uint32_t kExtendedIndex = 0x80;  // directory index of extended entry 0

// Manufacturing blocks: 136 bytes and the CRC.
inline constexpr std::uint32_t kBlockData = 136;
inline constexpr std::uint32_t kBlockSize = 140;
inline constexpr std::uint32_t kBlock0 = 0x074;
inline constexpr std::uint32_t kBlock1 = 0x200;
inline constexpr std::uint32_t kBlock0Crc = kBlock0 + kBlockData;  // 0x0FC
inline constexpr std::uint32_t kBlock1Crc = kBlock1 + kBlockData;  // 0x288
inline constexpr std::uint32_t kHeadSize = 0x100;                  // bootstrap to block 0's CRC
inline constexpr std::uint32_t kAsfReadyShort = 116;               // bootstrap and directory

inline constexpr std::uint32_t kDirectoryChecksum = 0x075;  // byte 1 of block 0
inline constexpr std::uint32_t kPortMac[2] = {0x07E, 0x0CE};  // six bytes each
inline constexpr std::uint32_t kBootCodeMajor = 0x096;
inline constexpr std::uint32_t kBootCodeMinor = 0x097;
inline constexpr std::uint32_t kPortSwap = 0x0DC;  // word; bit 0
inline constexpr std::uint32_t kNvramSizeWord = 0x0F0;  // byte 0x0F2: NVRAM size in KB
inline constexpr std::uint32_t kNvramSizeKb = 0x0F2;

// Per port (0 to 3): the block, and the configuration word and boot VLAN id inside it.
constexpr std::uint32_t PortBlock(std::uint32_t port) { return port < 2 ? kBlock0 : kBlock1; }
inline constexpr std::uint32_t kBlockVlan[2] = {0x28, 0x2A};
inline constexpr std::uint32_t kBlockConfig[2] = {0x50, 0x60};
constexpr std::uint32_t PortConfigOffset(std::uint32_t port) { return PortBlock(port) + kBlockConfig[port & 1]; }
constexpr std::uint32_t PortVlanOffset(std::uint32_t port) { return PortBlock(port) + kBlockVlan[port & 1]; }

// Port configuration word bits.
inline constexpr std::uint32_t kCfgPrebootWol = 1u << 0;
inline constexpr std::uint32_t kCfgOptionRom = 1u << 1;
inline constexpr std::uint32_t kCfgLinkSpeedShift = 2;  // bits 5..2
inline constexpr std::uint32_t kCfgLinkSpeedMask = 0xFu << kCfgLinkSpeedShift;
inline constexpr std::uint32_t kCfgMgmtEnabled = 1u << 7;
inline constexpr std::uint32_t kCfgBanner = 1u << 12;
inline constexpr std::uint32_t kCfgHotKey = 1u << 13;
inline constexpr std::uint32_t kCfgBootStrapShift = 14;  // bits 15..14
inline constexpr std::uint32_t kCfgBannerTimeoutShift = 16;  // bits 19..16
inline constexpr std::uint32_t kCfgBootProt20 = 1u << 20;
inline constexpr std::uint32_t kCfgBootProt21 = 1u << 21;
inline constexpr std::uint32_t kCfgLom = 1u << 22;
inline constexpr std::uint32_t kCfgBootProt27 = 1u << 27;
inline constexpr std::uint32_t kCfgVlanMode = 1u << 29;

// Software self-boot image.
inline constexpr std::uint8_t kSwSelfBootMagic = 0xA5;
inline constexpr std::uint32_t kSelfBootLimit = 0x2000;
inline constexpr std::uint32_t kSwFormat1 = 0x20;  // byte 1 bits 7..5
// Header bytes by revision (byte 1 bits 4..0); 0: the revision is not valid.
inline constexpr std::uint32_t kSwHeaderSize[8] = {16, 0, 20, 24, 28, 32, 76, 40};
constexpr std::uint32_t SwHeaderSize(std::uint32_t revision) { return revision < 8 ? kSwHeaderSize[revision] : 0; }
// Boot-agent and flag words of ports 0 to 3 (image offsets, host-order words).
inline constexpr std::uint32_t kSwZotWord[4] = {16, 20, 24, 28};
inline constexpr std::uint32_t kSwFlagWord[4] = {12, 32, 36, 40};

// Hardware self-boot image: word 0's low half, MAC bytes 18 to 23.
inline constexpr std::uint32_t kHwSelfBootSignature = 0xABCD;
inline constexpr std::uint32_t kHwMac = 18;

// Boot-agent word of the self-boot layouts.
inline constexpr std::uint32_t kZotVlanIdMask = 0xFFFF;
inline constexpr std::uint32_t kZotVlanMode = 1u << 16;
inline constexpr std::uint32_t kZotBanner = 1u << 17;
inline constexpr std::uint32_t kZotHotKey = 1u << 18;
inline constexpr std::uint32_t kZotBootProtShift = 19;   // bits 20..19
inline constexpr std::uint32_t kZotBannerTimeoutShift = 21;  // bits 24..21
inline constexpr std::uint32_t kZotBootStrapShift = 25;  // bits 26..25
inline constexpr std::uint32_t kZotLinkSpeedShift = 27;  // bits 30..27

}  // namespace skelder::product::kwab
