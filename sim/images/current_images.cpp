#include "sim/images/current_images.h"

#include <algorithm>

#include "sim/images/efi_compress.h"
#include "sim/images/nvram_image.h"
#include "sim/images/option_rom.h"

namespace skelder::sim::images::current {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kEfiImageAt = 0x40;
constexpr std::size_t kCodeAt = 0x38;  // a boot agent's code, after its PCI data structure
constexpr std::size_t kCodeEnd = 0x100;

images::RomImage ChainImage(const RomImage& r, bool last) {
  images::RomImage image;
  image.code_type = r.code_type;
  image.revision = r.code_revision;
  image.structure_revision = r.revision;
  image.clp_entry = r.revision == 3 && r.clp ? 0x60 : 0;
  image.last = last;
  if (r.code_type == 3) {
    image.machine = r.machine;
    image.compression = r.compressed ? 1 : 0;
    image.body = PeImage(r.machine, r.pe_version);
    if (r.compressed) image.body = EfiCompress(image.body);
    image.body_offset = kEfiImageAt;
  } else {
    image.body.assign(kCodeEnd - kCodeAt, 0x90);
    image.body_offset = kCodeAt;
  }
  const std::size_t needed = (image.body_offset + image.body.size() + kBlock - 1) / kBlock;
  image.blocks = static_cast<std::uint16_t>(std::max<std::size_t>(r.blocks, needed));
  return image;
}

}  // namespace

Bytes PeImage(std::uint16_t machine, std::uint32_t version) {
  Bytes b =
      images::PeImage(static_cast<std::uint16_t>(version >> 16), static_cast<std::uint16_t>(version), true, machine);
  b.resize(0x200, 0);
  for (int i = 0; i < 48; ++i) {
    for (std::uint8_t c : std::string("driver entry ") + std::to_string(i % 5)) b.push_back(c);
  }
  return b;
}

Bytes OptionRom(const std::vector<RomImage>& images) {
  std::vector<images::RomImage> chain;
  for (std::size_t i = 0; i < images.size(); ++i) chain.push_back(ChainImage(images[i], i + 1 == images.size()));
  return RomChain(chain);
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
