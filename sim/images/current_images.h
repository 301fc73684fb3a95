#pragma once
// Images of a current-family adapter's flash for host descriptions and tests: the option ROM
// (a chain of PCI expansion-ROM images: boot agents of both structure revisions, UEFI drivers as
// PE images, stored plain or compressed), the VPD, images whose version is sixteen characters in
// byte-swapped words (the configuration utility), the init-hw and PLDM images.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace skelder::sim::images::current {

using Bytes = std::vector<std::uint8_t>;

// One image of the option ROM. Code type 0 is a boot agent (structure revision 0, or 3 with
// `clp` for the CLP entry), 1 FCode, 3 a UEFI driver of `machine` whose PE header carries
// `pe_version` (major << 16 | minor), compressed or not; `code_revision` is the PCI data
// structure's. `blocks` pads the image to that many 512-byte blocks (0: as few as it needs).
struct RomImage {
  std::uint8_t code_type = 0;
  std::uint8_t revision = 0;
  bool clp = false;
  std::uint16_t code_revision = 0;
  std::uint16_t machine = 0x8664;
  std::uint32_t pe_version = 0;
  bool compressed = false;
  std::uint16_t blocks = 0;
};
// The chain; the last image carries the last-image flag.
Bytes OptionRom(const std::vector<RomImage>& images);
// A PE image (DOS header, PE header with the optional header's magic 0x20B and image version)
// with some code-like bytes after it.
Bytes PeImage(std::uint16_t machine, std::uint32_t version);

// A VPD image: four leading bytes, the identifier string, the read-only section with the
// keywords in order and, with `rv`, the "RV" checksum keyword; then the end tag.
Bytes VpdImage(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keywords, bool rv = true);

// Sixteen characters (cut or padded with zeros) as four byte-swapped words at `at`, in an image
// of `size` bytes.
Bytes VersionWordsImage(const std::string& text, std::uint32_t at, std::uint32_t size = 64);
// The init-hw image: word L at 0, the version bytes at L + 4 (shown in memory order).
Bytes InitHwImage(const std::array<std::uint8_t, 4>& version, std::uint32_t l = 16);
// The PLDM image: the version word at 8 (shown most significant byte first).
Bytes PldmImage(const std::array<std::uint8_t, 4>& version);

}  // namespace skelder::sim::images::current
