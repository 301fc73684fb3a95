#include "sim/images/option_rom.h"

#include <algorithm>
#include <stdexcept>

#include "sim/images/nvram_image.h"

namespace skelder::sim::images {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kPcir = 0x1C;
constexpr std::uint16_t kVendor = 0x1C5B;

}  // namespace

std::vector<std::uint8_t> RomChain(std::span<const RomImage> images) {
  Bytes out;
  for (const RomImage& image : images) {
    const std::size_t at = out.size();
    const std::size_t size = kBlock * std::max<std::size_t>(image.blocks, 1);
    out.resize(at + size, 0);
    PutLe16(out, at, 0xAA55);
    PutLe16(out, at + 2, image.blocks);
    if (image.code_type == 3) {
      PutLe32(out, at + 4, 0x0EF1);
      PutLe16(out, at + 8, 0x0B);  // boot service driver
      PutLe16(out, at + 0x0A, image.machine);
      PutLe16(out, at + 0x0C, image.compression);
      PutLe16(out, at + 0x16, static_cast<std::uint16_t>(image.body_offset));
    }
    PutLe16(out, at + 0x18, kPcir);
    const std::size_t p = at + kPcir;
    out[p] = 'P';
    out[p + 1] = 'C';
    out[p + 2] = 'I';
    out[p + 3] = 'R';
    PutLe16(out, p + 4, kVendor);
    PutLe16(out, p + 0x0A, 0x1C);
    out[p + 0x0C] = image.structure_revision;
    out[p + 0x0F] = 0x02;  // network controller
    PutLe16(out, p + 0x10, image.blocks);
    PutLe16(out, p + 0x12, image.revision);
    out[p + 0x14] = image.code_type;
    out[p + 0x15] = image.last ? 0x80 : 0x00;
    if (image.structure_revision == 3) PutLe16(out, p + 0x1A, image.clp_entry);
    if (!image.body.empty()) {
      if (image.body_offset + image.body.size() > size) throw std::length_error("ROM body past its image");
      std::copy(image.body.begin(), image.body.end(),
                out.begin() + static_cast<std::ptrdiff_t>(at + image.body_offset));
    }
  }
  return out;
}

std::vector<std::uint8_t> PeImage(std::uint16_t major, std::uint16_t minor, bool pe32_plus, std::uint16_t machine) {
  constexpr std::size_t kPe = 0x80;
  Bytes out(0x100, 0);
  out[0] = 'M';
  out[1] = 'Z';
  PutLe32(out, 0x3C, kPe);
  PutLe32(out, kPe, 0x00004550);  // "PE\0\0"
  PutLe16(out, kPe + 4, machine);
  PutLe16(out, kPe + 0x18, pe32_plus ? 0x20B : 0x10B);
  PutLe16(out, kPe + 0x44, major);
  PutLe16(out, kPe + 0x46, minor);
  return out;
}

}  // namespace skelder::sim::images
