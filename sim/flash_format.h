#pragma once
// The current family's flash format as its management firmware keeps it: the magic word, two
// directory copies at 0x2000 and 0x3000 ({sequence, count, reserved, 20-byte entries {type,
// offset, length, SRAM start, SRAM run}, CRC}), and the images the directory lists. The
// firmware uses the copy with the higher sequence (signed) whose count is at most 99 and whose
// CRC is right, else the other one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace skelder::sim::flash {

inline constexpr std::uint32_t kMagic = 0x669955AA;
inline constexpr std::uint32_t kDirectoryOffsets[2] = {0x2000, 0x3000};
inline constexpr std::uint32_t kDirectorySpace = 0x1000;
inline constexpr std::uint32_t kMaxImages = 99;
inline constexpr std::uint32_t kCfg1Type = 10;
inline constexpr std::uint32_t kCfg1Size = 4240;

struct Entry {
  std::uint32_t type = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t sram_start = 0;
  std::uint32_t sram_run = 0;
};

struct Directory {
  int copy = 0;  // 0 or 1
  std::uint32_t sequence = 0;
  std::vector<Entry> entries;

  const Entry* Find(std::uint32_t type) const;
};

// The CRC of NVM data: CRC-32 (reflected, 0xEDB88320) of the data with every group of four bytes
// reversed, its four bytes exchanged end for end. `bytes` holds whole words.
std::uint32_t DataCrc(std::span<const std::uint8_t> bytes);

// One directory copy's 4 KiB: the words, `count` entries (those beyond `entries` zero) and the
// CRC over them (or `crc` as given).
std::vector<std::uint8_t> DirectoryBytes(std::uint32_t sequence, std::uint32_t count, std::span<const Entry> entries,
                                         std::optional<std::uint32_t> crc = std::nullopt);

// The copy the firmware uses; none when neither copy is usable.
std::optional<Directory> ActiveDirectory(std::span<const std::uint8_t> image);

// The NVM_CFG1 image the active directory lists, as 4,240 bytes (zero beyond what the flash
// holds; all zero without a directory or an NVM_CFG1 image).
std::vector<std::uint8_t> Cfg1Of(std::span<const std::uint8_t> image);

}  // namespace skelder::sim::flash
