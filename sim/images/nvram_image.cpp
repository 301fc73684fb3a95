#include "sim/images/nvram_image.h"

#include <algorithm>
#include <stdexcept>

#include "sim/bytes.h"

namespace skelder::sim::images {

void PutBe32(Bytes& image, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t GetBe32(std::span<const std::uint8_t> image, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | image[offset + i];
  return v;
}

void PutLe16(Bytes& image, std::size_t offset, std::uint16_t value) {
  if (image.size() < offset + 2) image.resize(offset + 2, 0);
  PutU16(image.data(), offset, value);
}

void PutLe32(Bytes& image, std::size_t offset, std::uint32_t value) {
  if (image.size() < offset + 4) image.resize(offset + 4, 0);
  PutU32(image.data(), offset, value);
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
  if (first > end || end + 4 > image.size()) throw std::out_of_range("region CRC");
  PutU32(image.data(), end, Crc32(std::span<const std::uint8_t>(image).subspan(first, end - first)));
}

void PutEntry(Bytes& image, std::size_t at, std::uint32_t sram, std::uint32_t attribute, std::uint32_t nvram_offset) {
  PutBe32(image, at, sram);
  PutBe32(image, at + 4, attribute);
  PutBe32(image, at + 8, nvram_offset);
}

void PutBytes(Bytes& image, std::size_t offset, std::span<const std::uint8_t> bytes) {
  if (offset > image.size() || bytes.size() > image.size() - offset) throw std::out_of_range("image bytes");
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool RegionSealed(std::span<const std::uint8_t> image, std::size_t first, std::size_t end) {
  if (first > end || end + 4 > image.size()) return false;
  return Crc32(image.subspan(first, end - first)) == GetU32(image.data(), end);
}

std::string ImageJson(std::span<const std::uint8_t> bytes) {
  // One patch per run of bytes that are not zero; a run ends at eight zero bytes in a row.
  constexpr std::size_t kGap = 8;
  std::string out = R"({"size": )" + std::to_string(bytes.size()) + R"(, "fill": 0, "patches": [)";
  const char* comma = "";
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes[at] == 0) {
      ++at;
      continue;
    }
    std::size_t end = at;
    for (std::size_t zeros = 0; end < bytes.size() && zeros < kGap; ++end) zeros = bytes[end] == 0 ? zeros + 1 : 0;
    while (bytes[end - 1] == 0) --end;
    out += comma + std::string(R"({"offset": )") + std::to_string(at) + R"(, "bytes": ")" +
           HexText(bytes.subspan(at, end - at)) + R"("})";
    comma = ", ";
    at = end;
  }
  return out + "]}";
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
  PutEntry(image_, kDirectory + kDirectoryEntrySize * slot, sram, attribute, nvram_offset);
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
  PutBytes(image_, offset, bytes);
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

namespace tzra {

Builder::Builder(std::size_t size, bool two_paths)
    : image_(std::max<std::size_t>(size, kImageArea[1] + 4), 0), two_paths_(two_paths) {
  std::copy(std::begin(kMagic), std::end(kMagic), image_.begin());
}

Builder& Builder::BootCodeWords(std::uint32_t length_words, std::uint32_t raw_address) {
  PutBe32(image_, kBootCodeLength, length_words);
  PutBe32(image_, kBootCodeAddress, raw_address);
  return *this;
}

Builder& Builder::BootCode(std::uint32_t nvram_offset, std::span<const std::uint8_t> code) {
  BootCodeWords(static_cast<std::uint32_t>(code.size() / 4), nvram_offset);
  return Put(nvram_offset, code);
}

Builder& Builder::Entry(std::size_t slot, std::uint32_t sram, std::uint32_t attribute, std::uint32_t nvram_offset) {
  if (slot >= kDirectoryEntries) throw std::out_of_range("directory slot");
  PutEntry(image_, kDirectory + 12 * slot, sram, attribute, nvram_offset);
  return *this;
}

Builder& Builder::Image(std::uint32_t type, std::uint32_t nvram_offset, std::span<const std::uint8_t> data, int slot,
                        std::uint32_t sram, std::uint32_t processor) {
  const std::size_t s = slot < 0 ? next_slot_ : static_cast<std::size_t>(slot);
  if (slot < 0 && s >= kExtendedSlot) throw std::out_of_range("no free primary entry");
  next_slot_ = std::max(next_slot_, s + 1);
  Entry(s, sram, Attribute(type, (static_cast<std::uint32_t>(data.size()) + 3) & ~3u, processor), nvram_offset);
  return Put(nvram_offset, data);
}

Builder& Builder::ExtendedDirectory(std::uint32_t nvram_offset) {
  extended_ = nvram_offset;
  Put(nvram_offset, std::vector<std::uint8_t>(kExtendedBytes + 4, 0));
  return Entry(kExtendedSlot, 0, kExtendedAttribute, nvram_offset);
}

Builder& Builder::ExtendedImage(std::uint32_t type, std::uint32_t nvram_offset, std::span<const std::uint8_t> data,
                                std::uint32_t sram, std::uint32_t processor) {
  if (!extended_) throw std::logic_error("no extended directory");
  if (extended_count_ >= kExtendedEntries) throw std::out_of_range("extended directory full");
  const std::uint32_t length = (static_cast<std::uint32_t>(data.size()) + 3) & ~3u;  // whole words
  PutEntry(image_, *extended_ + 8 + 12 * extended_count_, sram, Attribute(type, length, processor), nvram_offset);
  ++extended_count_;
  extended_total_ += length;
  return Put(nvram_offset, data);
}

Builder& Builder::ExtendedCount(std::uint32_t count) {
  extended_count_override_ = count;
  return *this;
}

Builder& Builder::PortMac(int path, int port, const Mac& mac) {
  return Put(kPortMac[path & 1] + kPortStride * static_cast<std::size_t>(port & 1) + 2, mac);
}

Builder& Builder::BackupMac(const std::array<std::uint8_t, 8>& bytes) { return Put(kBackupMac, bytes); }

Builder& Builder::Vpd(std::span<const std::uint8_t> stream) {
  Bytes block(kVpdSize, 0);
  std::copy_n(stream.begin(), std::min(stream.size(), kVpdSize), block.begin());
  for (std::size_t i = 0; i < kVpdSize; i += 4) std::reverse(block.begin() + i, block.begin() + i + 4);
  return Put(kVpd, block);
}

Builder& Builder::Word(std::size_t offset, std::uint32_t value) {
  PutBe32(image_, offset, value);
  return *this;
}

Builder& Builder::Put(std::size_t offset, std::span<const std::uint8_t> bytes) {
  PutBytes(image_, offset, bytes);
  return *this;
}

images::Bytes Builder::Build() const {
  images::Bytes image = image_;
  if (extended_) {
    PutBe32(image, *extended_, extended_count_override_.value_or(extended_count_));
    PutBe32(image, *extended_ + 4, extended_total_);
  }
  Seal(image, two_paths_);
  return image;
}

std::optional<std::uint32_t> ExtendedDirectoryAt(std::span<const std::uint8_t> image) {
  const std::size_t entry = kDirectory + kDirectoryEntrySize * kExtendedSlot;
  if (image.size() < kDirectoryEnd) return std::nullopt;
  const std::uint32_t attribute = GetBe32(image, entry + 4);
  if ((attribute & 0xF0800003) != kExtendedType || (attribute & 0x007FFFFC) == 0) return std::nullopt;
  const std::uint32_t at = GetBe32(image, entry + 8);
  if (at > image.size() || image.size() - at < kExtendedBytes + 4) return std::nullopt;
  return at;
}

namespace {

struct SealedRegion {
  std::string name;
  std::size_t first;
  std::size_t end;
};

std::vector<SealedRegion> Regions(std::span<const std::uint8_t> image, bool two_paths) {
  std::vector<SealedRegion> regions = {{"bootstrap", 0, kBootstrapEnd}, {"directory", kDirectory, kDirectoryEnd}};
  if (auto at = ExtendedDirectoryAt(image)) regions.push_back({"extended directory", *at, *at + kExtendedBytes});
  for (int path = 0; path < (two_paths ? 2 : 1); ++path) {
    const std::string n = std::to_string(path);
    regions.push_back({"manufacturing " + n, kManufacturing[path], kManufacturingEnd[path]});
    regions.push_back({"feature " + n, kFeature[path], kFeatureEnd[path]});
  }
  return regions;
}

}  // namespace

void Seal(images::Bytes& image, bool two_paths) {
  for (const SealedRegion& r : Regions(image, two_paths)) SealRegion(image, r.first, r.end);
}

std::vector<std::string> BrokenCrcs(std::span<const std::uint8_t> image, bool two_paths) {
  std::vector<std::string> broken;
  for (const SealedRegion& r : Regions(image, two_paths)) {
    if (!RegionSealed(image, r.first, r.end)) broken.push_back(r.name);
  }
  return broken;
}

Bytes TextImage(const std::string& text, std::size_t size) {
  Bytes image(std::max<std::size_t>(size, 16 + text.size()), 0);
  std::copy(text.begin(), text.end(), image.begin() + 16);
  return image;
}

Bytes WordImage(std::span<const std::uint32_t> words, std::size_t size) {
  Bytes image(std::max(size, 4 * words.size()), 0);
  for (std::size_t i = 0; i < words.size(); ++i) PutBe32(image, 4 * i, words[i]);
  return image;
}

Bytes EthernetPartitions() {
  constexpr std::size_t kFirstFunction = 52;
  constexpr std::size_t kFunctionSize = 48;
  Bytes block(512, 0);
  PutBe32(block, 0, 0x101);
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::size_t f = kFirstFunction + kFunctionSize * i;
    PutBe32(block, f, i < 2 ? 0x00640003 : 0x00000003);
    PutBe32(block, f + 4, 0x0200);
    PutBe32(block, f + 8, i + 1);
    PutBe32(block, f + 44, 16);
  }
  return block;
}

VlanTable& VlanTable::Mode(int port, std::uint8_t mode) {
  modes_[port & 3] = mode;
  return *this;
}

VlanTable& VlanTable::Function(int function, std::uint16_t pvid, std::uint8_t priority) {
  words_[function & 7] = pvid | (std::uint32_t{priority} << 16);
  return *this;
}

VlanTable& VlanTable::Pool(int function, std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t id = first; id <= last && id < 4096; ++id) bitmaps_[function & 7][id / 32] |= 1u << (id % 32);
  return *this;
}

Bytes VlanTable::Build() const {
  constexpr std::size_t kFunctionEntry = 532;
  constexpr unsigned kModeShift[4] = {0, 16, 8, 24};
  Bytes table(kVlanTableData + 4, 0);
  PutBe32(table, 0, 1);
  std::uint32_t modes = 0;
  for (int k = 0; k < 4; ++k) modes |= std::uint32_t{modes_[k]} << kModeShift[k];
  PutBe32(table, 4, modes);
  for (std::size_t f = 0; f < 8; ++f) {
    const std::size_t entry = 8 + kFunctionEntry * f;
    PutBe32(table, entry, words_[f]);
    for (std::size_t k = 0; k < 128; ++k) PutBe32(table, entry + 4 + 4 * k, bitmaps_[f][k]);
  }
  SealRegion(table, 0, kVlanTableData);
  return table;
}

Bytes RomChain(std::span<const RomImage> roms, std::optional<std::uint16_t> rom_id) {
  constexpr std::size_t kRomIdAt = 0x40;
  Bytes image = images::RomChain(roms);
  image.resize(std::max<std::size_t>(image.size(), 512), 0);
  if (rom_id) {
    PutLe16(image, 0x08, kRomIdAt);
    PutLe32(image, kRomIdAt, *rom_id);
  }
  for (std::size_t at = 0; at + 4 <= image.size(); at += 4) std::reverse(image.begin() + at, image.begin() + at + 4);
  return image;
}

}  // namespace tzra
}  // namespace skelder::sim::images
