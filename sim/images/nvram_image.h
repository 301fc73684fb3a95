#pragma once
// NVRAM images of the earlier adapter families for tests and host descriptions: the byte-level
// helpers every image writer shares (big-endian words, little-endian fields that grow the image,
// the CRC), the image of the second gigabit family (driver "pwf2") and that of the 10G family
// (driver "pwf2x" or the native 10G driver). An image goes into a host description as the image
// object ImageJson gives, e.g. "gigabit": {"nvram": <ImageJson(image)>}.

#include <array>
#include <cstddef>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/kwad_nvram_layout.h"
#include "platform/tzra_nvram_layout.h"
#include "sim/images/option_rom.h"

namespace skelder::sim::images {

using Bytes = std::vector<std::uint8_t>;

// Big-endian 32-bit words, as the earlier families' NVRAM holds them.
void PutBe32(Bytes& image, std::size_t offset, std::uint32_t value);
std::uint32_t GetBe32(std::span<const std::uint8_t> image, std::size_t offset);
// Little-endian fields of an image being written, the image grown (with zeros) as needed.
void PutLe16(Bytes& image, std::size_t offset, std::uint16_t value);
void PutLe32(Bytes& image, std::size_t offset, std::uint32_t value);
// The standard CRC-32 of `bytes` (reflected, 0xEDB88320, from all ones, inverted).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
// The CRC of bytes [first, end) stored little-endian at `end`.
void SealRegion(Bytes& image, std::size_t first, std::size_t end);
// A directory entry of the earlier families at `at`: SRAM start, attribute, NVRAM start.
void PutEntry(Bytes& image, std::size_t at, std::uint32_t sram, std::uint32_t attribute, std::uint32_t nvram_offset);
// Bytes at `offset`; std::out_of_range when they do not fit.
void PutBytes(Bytes& image, std::size_t offset, std::span<const std::uint8_t> bytes);
// Whether the CRC stored little-endian at `end` is that of bytes [first, end).
bool RegionSealed(std::span<const std::uint8_t> image, std::size_t first, std::size_t end);
// The description's image object for these bytes: {"size": N, "fill": 0, "patches": [...]}.
std::string ImageJson(std::span<const std::uint8_t> bytes);

// The second gigabit family's NVRAM (layout: src/platform/kwad_nvram_layout.h).
namespace kwad {

using namespace skelder::product::kwad;

using Mac = std::array<std::uint8_t, 6>;

// Builds an image: magic, boot code word, directory, blocks and VPD, every CRC computed by
// Build(). Unset bytes are 0.
class Builder {
 public:
  explicit Builder(std::size_t size = 0x2000);

  // The bootstrap's boot code: its length in words and NVRAM start.
  Builder& BootCode(std::uint32_t words, std::uint32_t nvram_start = 0);
  // An image of `type` at `nvram_offset` with its directory entry in `slot` (the next free one
  // when negative); `sram` is the entry's SRAM start.
  Builder& Image(std::uint32_t type, std::uint32_t nvram_offset, std::span<const std::uint8_t> data, int slot = -1,
                 std::uint32_t sram = 0);
  // A directory entry as given (attribute whole): empty or odd entries.
  Builder& Entry(std::size_t slot, std::uint32_t sram, std::uint32_t attribute, std::uint32_t nvram_offset);
  Builder& PortMac(int port, const Mac& mac);
  Builder& IscsiMac(int port, const Mac& mac);
  Builder& BackupMac(const std::array<std::uint8_t, 8>& bytes);
  // Word `index` (0, 1, 2, ...: byte offset 4 x index) of a port's boot-agent block.
  Builder& PortWord(int port, std::size_t index, std::uint32_t value);
  Builder& Vpd(std::span<const std::uint8_t> bytes);
  Builder& Put(std::size_t offset, std::span<const std::uint8_t> bytes);

  // The image with its four region CRCs.
  images::Bytes Build() const;

 private:
  images::Bytes image_;
  std::size_t next_slot_ = 0;
};

// Recomputes the bootstrap, directory, manufacturing and feature CRCs in place.
void Seal(images::Bytes& image);

}  // namespace kwad

// The 10G family's NVRAM (layout: src/platform/tzra_nvram_layout.h): a bootstrap record, the
// primary directory whose entry 15 may hold an extended directory, the manufacturing and feature
// blocks of each path with their CRCs, the PCI VPD block, and images anywhere behind them.
namespace tzra {

using namespace skelder::product::tzra;

using Mac = std::array<std::uint8_t, 6>;

// Builds an image: the magic, the directories and blocks, every CRC computed by Build(). Unset
// bytes are 0.
class Builder {
 public:
  // `two_paths`: the chip has the blocks of path 1 too (the chips after Tzra and Tzrb).
  explicit Builder(std::size_t size = 0x10000, bool two_paths = true);

  // The first-stage boot code at `nvram_offset` (its length and address in the bootstrap).
  Builder& BootCode(std::uint32_t nvram_offset, std::span<const std::uint8_t> code);
  // The bootstrap words as given (a raw address of 0xFFFFFFFF marks an unusable one).
  Builder& BootCodeWords(std::uint32_t length_words, std::uint32_t raw_address);
  // An image of `type` at `nvram_offset` with its primary entry in `slot` (the next free one below
  // 15 when negative); entries give lengths in whole words.
  Builder& Image(std::uint32_t type, std::uint32_t nvram_offset, std::span<const std::uint8_t> data, int slot = -1,
                 std::uint32_t sram = 0, std::uint32_t processor = 1);
  // A primary entry as given (attribute whole).
  Builder& Entry(std::size_t slot, std::uint32_t sram, std::uint32_t attribute, std::uint32_t nvram_offset);
  // The extended directory block at `nvram_offset`, in primary entry 15.
  Builder& ExtendedDirectory(std::uint32_t nvram_offset);
  // An image listed in the extended directory (after ExtendedDirectory): the next entry, the
  // count and the total length grow.
  Builder& ExtendedImage(std::uint32_t type, std::uint32_t nvram_offset, std::span<const std::uint8_t> data,
                         std::uint32_t sram = 0, std::uint32_t processor = 1);
  // The extended directory's count word as given (a damaged directory).
  Builder& ExtendedCount(std::uint32_t count);
  Builder& PortMac(int path, int port, const Mac& mac);
  Builder& BackupMac(const std::array<std::uint8_t, 8>& bytes);
  // The PCI VPD block from the VPD byte stream (at most 256 bytes).
  Builder& Vpd(std::span<const std::uint8_t> stream);
  Builder& Word(std::size_t offset, std::uint32_t value);
  Builder& Put(std::size_t offset, std::span<const std::uint8_t> bytes);

  images::Bytes Build() const;

 private:
  images::Bytes image_;
  bool two_paths_;
  std::size_t next_slot_ = 0;
  std::optional<std::uint32_t> extended_;
  std::uint32_t extended_count_ = 0;
  std::uint32_t extended_total_ = 0;
  std::optional<std::uint32_t> extended_count_override_;
};

// Recomputes every CRC in place: bootstrap, directory, the extended directory when entry 15
// holds one, and the blocks (of both paths with `two_paths`).
void Seal(images::Bytes& image, bool two_paths = true);
// The regions whose CRC does not verify ("bootstrap", "directory", "extended directory",
// "manufacturing 0", ...); empty when all do.
std::vector<std::string> BrokenCrcs(std::span<const std::uint8_t> image, bool two_paths = true);
// The NVRAM address of the extended directory, none when entry 15 does not hold one.
std::optional<std::uint32_t> ExtendedDirectoryAt(std::span<const std::uint8_t> image);

// Image contents, in NVRAM order.
// Twelve (or up to 16) text bytes at byte 16 of a `size`-byte image.
Bytes TextImage(const std::string& text, std::size_t size = 32);
// An image whose first words are `words` (big-endian), of at least `size` bytes.
Bytes WordImage(std::span<const std::uint32_t> words, std::size_t size = 0);

// The NIC partition block (image type kNicPartitionType, 512 bytes): eight functions enabled for
// Ethernet, four per port, the first of each port with the whole bandwidth.
inline constexpr std::uint32_t kNicPartitionType = 0x50000001;
Bytes EthernetPartitions();

// The VLAN table (image type kVlanTableType): 4,296 bytes and their CRC-32 (little-endian at
// 4,296). Version 1; the VLAN modes of ports 0 to 3 in bits 0-7, 16-23, 8-15 and 24-31 of the word
// at 4; eight function entries of 532 bytes from 8, each a word {PVID in bits 0-15, priority in
// 16-23}, the membership bitmap as 128 big-endian words (id n is bit n mod 32 of word n div 32)
// and 16 reserved bytes; 32 reserved bytes.
inline constexpr std::uint32_t kVlanTableType = 0x80800001;
inline constexpr std::size_t kVlanTableData = 4296;
class VlanTable {
 public:
  VlanTable& Mode(int port, std::uint8_t mode);
  VlanTable& Function(int function, std::uint16_t pvid, std::uint8_t priority);
  // Adds ids first to last (at most 4095) to the function's bitmap.
  VlanTable& Pool(int function, std::uint32_t first, std::uint32_t last);
  // The image with its CRC.
  Bytes Build() const;

 private:
  std::uint8_t modes_[4] = {};
  std::uint32_t words_[8] = {};
  std::uint32_t bitmaps_[8][128] = {};
};

// The boot agent image: the chain (option_rom.h) with every 32-bit word byte-reversed, as the
// 10G NVRAM holds it. `rom_id`, when set, is placed for the image header's pointer at word 8 of
// the first ROM (for the chain's ROM id).
Bytes RomChain(std::span<const RomImage> roms, std::optional<std::uint16_t> rom_id = std::nullopt);

}  // namespace tzra
}  // namespace skelder::sim::images
