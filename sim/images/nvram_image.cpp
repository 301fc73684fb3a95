#include "sim/images/nvram_image.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace skelder::sim::images {

void PutBe32(Bytes& image, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t GetBe32(std::span<const std::uint8_t> image, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | image[offset + i];
  return v;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0u);
  }
  return ~crc;
}

void SealRegion(Bytes& image, std::size_t first, std::size_t end) {
  const std::uint32_t crc = Crc32(std::span<const std::uint8_t>(image).subspan(first, end - first));
  for (int i = 0; i < 4; ++i) image.at(end + i) = static_cast<std::uint8_t>(crc >> (8 * i));
}

std::string ImageJson(std::span<const std::uint8_t> bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  char two[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return R"({"size": )" + std::to_string(bytes.size()) + R"(, "fill": 0, "patches": [{"offset": 0, "bytes": ")" + hex +
         R"("}]})";
}

namespace kwad {

Builder::Builder(std::size_t size) : image_(std::max(size, kMinimumSize), 0) {
  std::copy(std::begin(kMagic), std::end(kMagic), image_.begin());
}

Builder& Builder::BootCode(std::uint32_t words, std::uint32_t nvram_start) {
  PutBe32(image_, kBootCodeWords, words);
  PutBe32(image_, kBootCodeStart, nvram_start);
  return *this;
}

Builder& Builder::Entry(std::size_t slot, std::uint32_t sram, std::uint32_t attribute, std::uint32_t nvram_offset) {
  if (slot >= kDirectoryEntries) throw std::out_of_range("directory slot");
  const std::size_t at = kDirectory + kDirectoryEntrySize * slot;
  PutBe32(image_, at, sram);
  PutBe32(image_, at + 4, attribute);
  PutBe32(image_, at + 8, nvram_offset);
  return *this;
}

Builder& Builder::Image(std::uint32_t type, std::uint32_t nvram_offset, std::span<const std::uint8_t> data, int slot,
                        std::uint32_t sram) {
  const std::size_t s = slot < 0 ? next_slot_ : static_cast<std::size_t>(slot);
  next_slot_ = std::max(next_slot_, s + 1);
  Entry(s, sram, Attribute(type, static_cast<std::uint32_t>(data.size())), nvram_offset);
  return Put(nvram_offset, data);
}

Builder& Builder::PortMac(int port, const Mac& mac) { return Put(kPortMac[port & 1] + 2, mac); }

Builder& Builder::IscsiMac(int port, const Mac& mac) { return Put(kIscsiMac[port & 1] + 2, mac); }

Builder& Builder::BackupMac(const std::array<std::uint8_t, 8>& bytes) { return Put(kBackupMac, bytes); }

Builder& Builder::PortWord(int port, std::size_t index, std::uint32_t value) {
  if (4 * index + 4 > kPortBlockSize) throw std::out_of_range("port block word");
  PutBe32(image_, kPortBlock[port & 1] + 4 * index, value);
  return *this;
}

Builder& Builder::Vpd(std::span<const std::uint8_t> bytes) { return Put(kVpd, bytes.first(std::min(bytes.size(), kVpdSize))); }

Builder& Builder::Put(std::size_t offset, std::span<const std::uint8_t> bytes) {
  if (offset > image_.size() || bytes.size() > image_.size() - offset) throw std::out_of_range("image bytes");
  std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(offset));
  return *this;
}

images::Bytes Builder::Build() const {
  images::Bytes image = image_;
  Seal(image);
  return image;
}

void Seal(images::Bytes& image) {
  SealRegion(image, 0, kBootstrapEnd);
  SealRegion(image, kDirectory, kDirectoryEnd);
  SealRegion(image, kManufacturing, kManufacturingEnd);
  SealRegion(image, kFeature, kFeatureEnd);
}

}  // namespace kwad
}  // namespace skelder::sim::images
