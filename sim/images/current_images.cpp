#include "sim/images/current_images.h"

#include <algorithm>

#include "sim/images/efi_compress.h"
#include "sim/images/nvram_image.h"

namespace skelder::sim::images::current {
namespace {

constexpr std::uint32_t kBlock = 512;
constexpr std::uint32_t kPciDataAt = 0x1C;
constexpr std::uint32_t kEfiImageAt = 0x40;

Bytes RomImageBytes(const RomImage& r, bool last) {
  Bytes b(kPciDataAt + 0x1C, 0);
  PutLe16(b, 0, 0xAA55);
  if (r.code_type == 3) {
    PutLe32(b, 4, 0x0EF1);
    PutLe16(b, 8, 0x0B);  // boot service driver
    PutLe16(b, 0x0A, r.machine);
    PutLe16(b, 0x0C, r.compressed ? 1 : 0);
    PutLe16(b, 0x16, kEfiImageAt);
    Bytes pe = PeImage(r.machine, r.pe_version);
    if (r.compressed) pe = EfiCompress(pe);
    b.resize(kEfiImageAt, 0);
    b.insert(b.end(), pe.begin(), pe.end());
  } else {
    b.resize(0x100, 0x90);  // the boot agent's code
  }
  PutLe16(b, 0x18, kPciDataAt);
  b[kPciDataAt + 0] = 'P';
  b[kPciDataAt + 1] = 'C';
  b[kPciDataAt + 2] = 'I';
  b[kPciDataAt + 3] = 'R';
  PutLe16(b, kPciDataAt + 4, 0x1C5B);
  PutLe16(b, kPciDataAt + 0x0A, 0x1C);
  b[kPciDataAt + 0x0C] = r.revision;
  b[kPciDataAt + 0x0F] = 0x02;  // network controller
  PutLe16(b, kPciDataAt + 0x12, r.code_revision);
  b[kPciDataAt + 0x14] = r.code_type;
  b[kPciDataAt + 0x15] = last ? 0x80 : 0;
  if (r.revision == 3 && r.clp) PutLe16(b, kPciDataAt + 0x1A, 0x60);
  const std::uint32_t blocks = std::max<std::uint32_t>(r.blocks, static_cast<std::uint32_t>((b.size() + kBlock - 1) / kBlock));
  b.resize(std::size_t{blocks} * kBlock, 0);
  PutLe16(b, 2, blocks);
  PutLe16(b, kPciDataAt + 0x10, blocks);
  return b;
}

}  // namespace

Bytes PeImage(std::uint16_t machine, std::uint32_t version) {
  constexpr std::uint32_t kPeAt = 0x80;
  Bytes b(kPeAt, 0);
  b[0] = 'M';
  b[1] = 'Z';
  PutLe32(b, 0x3C, kPeAt);
  PutLe32(b, kPeAt, 0x00004550);  // "PE\0\0"
  PutLe16(b, kPeAt + 4, machine);
  PutLe16(b, kPeAt + 0x18, 0x20B);
  PutLe16(b, kPeAt + 0x44, version >> 16);
  PutLe16(b, kPeAt + 0x46, version & 0xFFFF);
  b.resize(0x200, 0);
  for (int i = 0; i < 48; ++i) {
    for (std::uint8_t c : std::string("driver entry ") + std::to_string(i % 5)) b.push_back(c);
  }
  return b;
}

Bytes OptionRom(const std::vector<RomImage>& images) {
  Bytes rom;
  for (std::size_t i = 0; i < images.size(); ++i) {
    Bytes one = RomImageBytes(images[i], i + 1 == images.size());
    rom.insert(rom.end(), one.begin(), one.end());
  }
  return rom;
}

Bytes VpdImage(const std::string& name, const std::vector<std::pair<std::string, std::string>>& keywords, bool rv) {
  Bytes b(4, 0);
  b.push_back(0x82);
  PutLe16(b, b.size(), static_cast<std::uint32_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  Bytes section;
  for (const auto& [key, value] : keywords) {
    section.push_back(static_cast<std::uint8_t>(key[0]));
    section.push_back(static_cast<std::uint8_t>(key.size() > 1 ? key[1] : ' '));
    section.push_back(static_cast<std::uint8_t>(value.size()));
    section.insert(section.end(), value.begin(), value.end());
  }
  if (rv) {
    section.push_back('R');
    section.push_back('V');
    section.push_back(1);
    section.push_back(0);  // the checksum byte is not checked here
  }
  b.push_back(0x90);
  PutLe16(b, b.size(), static_cast<std::uint32_t>(section.size()));
  b.insert(b.end(), section.begin(), section.end());
  b.push_back(0x78);
  return b;
}

Bytes VersionWordsImage(const std::string& text, std::uint32_t at, std::uint32_t size) {
  Bytes b(std::max<std::uint32_t>(size, at + 16), 0);
  for (std::uint32_t i = 0; i < 16 && i < text.size(); ++i) b[at + (i & ~3u) + 3 - (i & 3)] = static_cast<std::uint8_t>(text[i]);
  return b;
}

Bytes InitHwImage(const std::array<std::uint8_t, 4>& version, std::uint32_t l) {
  Bytes b(l + 8, 0);
  PutLe32(b, 0, l);
  std::copy(version.begin(), version.end(), b.begin() + l + 4);
  return b;
}

Bytes PldmImage(const std::array<std::uint8_t, 4>& version) {
  Bytes b(32, 0);
  for (int i = 0; i < 4; ++i) b[8 + i] = version[3 - i];
  return b;
}

}  // namespace skelder::sim::images::current
