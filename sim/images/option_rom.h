#pragma once
// PCI expansion-ROM chains, as option ROMs and boot-agent images hold them, for tests and host
// descriptions: each image a ROM header (0x55 0xAA, the length in 512-byte units at 2, the PCI
// data structure's offset at 0x18; an EFI image's signature 0x0EF1, subsystem, machine type,
// compression type and driver offset) and a PCI data structure ("PCIR", vendor, structure
// revision, network class code, image length, code revision, code type, last-image flag, CLP
// entry), then the image's body.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace skelder::sim::images {

struct RomImage {
  std::uint8_t code_type = 0;           // 0 PC-AT, 1 Open Firmware, 3 EFI
  std::uint16_t revision = 0;           // code revision level
  std::uint8_t structure_revision = 3;  // PCI data structure revision
  std::uint16_t clp_entry = 0;          // CLP entry point (structure revision 3)
  std::uint16_t machine = 0;            // EFI machine type
  bool last = false;                    // last-image indicator
  std::uint16_t compression = 0;        // EFI: non-zero when the driver is compressed
  std::uint16_t blocks = 1;             // image length in 512-byte units; the image takes at least one
  std::vector<std::uint8_t> body = {};  // EFI: the driver image (a PE file or its compressed form)
  std::size_t body_offset = 0x40;
};
// The images one after the other, each at the previous one + its blocks x 512.
std::vector<std::uint8_t> RomChain(std::span<const RomImage> images);

// A minimal PE driver image (DOS header, PE header with the machine type, the optional header's
// magic, 0x20B or 0x10B, and the image version), 256 bytes.
std::vector<std::uint8_t> PeImage(std::uint16_t major, std::uint16_t minor, bool pe32_plus = true,
                                  std::uint16_t machine = 0);

}  // namespace skelder::sim::images
