#pragma once
// The 10G NVRAM's directories as the image manager reads and writes them
// (src/platform/tzra_nvram_layout.h): the bootstrap, the primary directory and, in primary entry
// 15, the extended directory. Everything read is checked before it is used: magic, both CRCs,
// the extended directory's count and CRC, and every region lying inside the NVRAM.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace skelder::fwtool::nvm {

// The extended directory block: count, total length, 64 entries, then its CRC.
inline constexpr std::uint32_t kExtendedCountAt = 0;
inline constexpr std::uint32_t kExtendedTotalAt = 4;
inline constexpr std::uint32_t kExtendedFirstEntryAt = 8;
inline constexpr std::uint32_t kExtendedBlock = 776 + 4;
// The VPD image of the extended directory.
inline constexpr std::uint32_t kVpdImageType = 0xA0000001;

struct DirectoryEntry {
  std::uint32_t sram = 0;
  std::uint32_t attribute = 0;
  std::uint32_t start = 0;

  std::uint32_t type() const;
  std::uint32_t length() const;
  bool empty() const { return length() == 0; }
};

// Where an image's entry lies.
struct EntryPlace {
  bool extended = false;
  std::size_t index = 0;
};

struct TenGigDirectories {
  std::array<std::uint8_t, 256> header{};  // NVRAM bytes 0x000-0x0FF as read
  std::array<DirectoryEntry, 16> primary{};
  bool has_extended = false;  // primary entry 15 holds the extended directory
  std::uint32_t extended_count = 0;
  std::uint32_t extended_total = 0;
  std::array<DirectoryEntry, 64> extended{};
  std::uint32_t nvram_size = 0;

  // The first non-empty entry of that type: primary entries 0 to 14 (15 when it holds no
  // extended directory), then the extended entries. False when none.
  bool Find(std::uint32_t type, EntryPlace* place) const;
  const DirectoryEntry& At(const EntryPlace& place) const;
  DirectoryEntry& At(const EntryPlace& place);
};

// Reads and checks the directories. A tool status: 0; 4 a read failed; 5 the NVRAM's size is not
// known; 29 no magic, an extended count above 64 or a region outside the NVRAM; 21 a CRC that
// does not match.
std::uint32_t ReadTenGigDirectories(TenGigDirectories* out);

// Rewrites the primary directory (its 236 bytes with a fresh CRC, the 40 unused bytes as read)
// in one write. 0 or 18.
std::uint32_t WritePrimaryDirectory(const TenGigDirectories& d);
// Rewrites the extended directory block (776 bytes and its CRC) at `offset` in one write. 0 or 18.
std::uint32_t WriteExtendedDirectory(const TenGigDirectories& d, std::uint32_t offset);

// The lowest NVRAM offset from which `length` bytes lie clear of the header, the fixed
// configuration area, the first-stage boot code, the extended directory block, every image the
// directories list and the regions {start, length} in `also_used` (the single-path chips keep a
// smaller fixed area). 0 and the offset, or 27 when no gap is large enough.
struct NvramRegion {
  std::uint32_t start;
  std::uint32_t length;
};
std::uint32_t FindRoom(const TenGigDirectories& d, std::uint32_t chip_id, std::uint32_t length, std::uint32_t* offset,
                       std::span<const NvramRegion> also_used = {});

}  // namespace skelder::fwtool::nvm
