#pragma once
// NVRAM images of the earlier adapter families for tests and host descriptions: the byte-level
// helpers every layout shares (big-endian words, the region CRC) and the image of the second
// gigabit family (driver "pwf2"). An image goes into a host description as the image object
// ImageJson gives, e.g. "gigabit": {"nvram": <ImageJson(image)>}.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/kwad_nvram_layout.h"

namespace skelder::sim::images {

using Bytes = std::vector<std::uint8_t>;

// Big-endian 32-bit words, as the earlier families' NVRAM holds them.
void PutBe32(Bytes& image, std::size_t offset, std::uint32_t value);
std::uint32_t GetBe32(std::span<const std::uint8_t> image, std::size_t offset);
// The standard CRC-32 of `bytes` (reflected, 0xEDB88320, from all ones, inverted).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
// The CRC of bytes [first, end) stored little-endian at `end`.
void SealRegion(Bytes& image, std::size_t first, std::size_t end);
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
}  // namespace skelder::sim::images
