#pragma once
// NVRAM images of the legacy gigabit family (layouts: src/platform/kwab_nvram_layout.h) for
// tests: the legacy directory layout with every checksum, and the software and hardware
// self-boot images.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/kwab_nvram_layout.h"
#include "sim/images/nvram_image.h"

namespace skelder::sim::images::kwab {

using namespace skelder::product::kwab;

using Mac = std::array<std::uint8_t, 6>;

// The legacy directory layout. Unset bytes are 0; Build() computes the bootstrap CRC, the
// directory checksum byte, both block CRCs and the extended directory's CRC.
class LegacyBuilder {
 public:
  // `size` bytes of NVRAM, its size in KB stored at 0xF2.
  explicit LegacyBuilder(std::size_t size = 0x4000);

  // The boot code: its words at NVRAM `start`, the bootstrap words naming it; a trailer (the
  // magic and a length word, then that many bytes) follows when `trailer` is non-zero.
  LegacyBuilder& BootCode(std::uint32_t start, std::uint32_t words, std::uint32_t trailer = 0);
  LegacyBuilder& BootVersion(std::uint8_t major, std::uint8_t minor);
  // A primary entry as given, and an image with its entry (the next free slot when negative).
  LegacyBuilder& Entry(std::size_t slot, std::uint32_t sram, std::uint32_t attribute, std::uint32_t start);
  LegacyBuilder& Image(std::uint32_t type, std::uint32_t start, std::span<const std::uint8_t> data, int slot = -1,
                       std::uint32_t sram = 0);
  // An image of `length` bytes of `fill`.
  LegacyBuilder& Filled(std::uint32_t type, std::uint32_t start, std::uint32_t length, std::uint8_t fill,
                        int slot = -1);
  // The extended directory at `start` (its primary entry in the next free slot), and an image
  // in extended entry `n`.
  LegacyBuilder& ExtendedDirectory(std::uint32_t start);
  LegacyBuilder& ExtendedImage(std::size_t n, std::uint32_t type, std::uint32_t start,
                               std::span<const std::uint8_t> data);
  LegacyBuilder& PortMac(int port, const Mac& mac);
  LegacyBuilder& PortSwap(bool swap);
  LegacyBuilder& PortConfig(int port, std::uint32_t word);
  LegacyBuilder& PortVlan(int port, std::uint16_t id);
  LegacyBuilder& Put(std::size_t offset, std::span<const std::uint8_t> bytes);

  Bytes Build() const;

 private:
  Bytes image_;
  std::size_t next_slot_ = 0;
  std::uint32_t extended_ = 0;  // start of the extended directory; 0 none
};

// Recomputes the checksums of a legacy image in place (the extended directory's when the
// directory has one).
void SealLegacy(Bytes& image);
// The primary entry of `type` (its start and length in bytes); false when there is none.
bool FindEntry(std::span<const std::uint8_t> image, std::uint32_t type, std::uint32_t* start, std::uint32_t* length);
// Checks every checksum of a legacy image; empty when all hold, else what does not.
std::string CheckLegacy(std::span<const std::uint8_t> image);

// A software self-boot image of `size` bytes: byte 0 0xA5, byte 1 format and revision, the MAC
// in bytes 2 to 7. Port words and further bytes are set with PutWord / Put.
class SwSelfBootBuilder {
 public:
  SwSelfBootBuilder(std::uint32_t revision, std::uint32_t format, const Mac& mac, std::size_t size = 0x2000);
  // A big-endian NVRAM word.
  SwSelfBootBuilder& PutWord(std::size_t offset, std::uint32_t value);
  SwSelfBootBuilder& Put(std::size_t offset, std::span<const std::uint8_t> bytes);
  // Makes the first 20 bytes sum to 0 through byte `at`.
  SwSelfBootBuilder& BalanceFirst20(std::size_t at);
  Bytes Build() const { return image_; }

 private:
  Bytes image_;
};

// A hardware self-boot image: the 0xABCD word, the MAC at bytes 18 to 23, word 1 and word 3
// (the boot-agent word) as given; `size` bytes.
Bytes HwSelfBoot(const Mac& mac, std::uint32_t word1, std::uint32_t zot_word, std::size_t size = 0x400);

}  // namespace skelder::sim::images::kwab
