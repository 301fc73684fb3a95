#include "sim/images/kwab_image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "sim/bytes.h"

namespace skelder::sim::images::kwab {

namespace {

std::uint8_t Sum8(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}

// The start of the extended directory named in the primary directory, or 0.
std::uint32_t ExtendedStart(std::span<const std::uint8_t> image) {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  return FindEntry(image, kTypeExtendedDirectory, &start, &length) ? start : 0;
}

}  // namespace

LegacyBuilder::LegacyBuilder(std::size_t size) : image_(std::max<std::size_t>(size, 0x400), 0) {
  std::copy(std::begin(kMagic), std::end(kMagic), image_.begin());
  image_[kNvramSizeKb] = static_cast<std::uint8_t>(image_.size() / 1024);
}

LegacyBuilder& LegacyBuilder::BootCode(std::uint32_t start, std::uint32_t words, std::uint32_t trailer) {
  PutBe32(image_, kBootCodeWords, words);
  PutBe32(image_, kBootCodeStart, start);
  for (std::uint32_t i = 0; i < words * 4; ++i) image_.at(start + i) = static_cast<std::uint8_t>(0xB0 + i);
  if (trailer != 0) {
    const std::size_t at = start + words * 4;
    std::copy(std::begin(kMagic), std::end(kMagic), image_.begin() + static_cast<std::ptrdiff_t>(at));
    PutBe32(image_, at + 4, trailer);
    for (std::uint32_t i = 0; i < trailer; ++i) image_.at(at + 8 + i) = 0x7E;
  }
  return *this;
}

LegacyBuilder& LegacyBuilder::BootVersion(std::uint8_t major, std::uint8_t minor) {
  image_[kBootCodeMajor] = major;
  image_[kBootCodeMinor] = minor;
  return *this;
}

LegacyBuilder& LegacyBuilder::Entry(std::size_t slot, std::uint32_t sram, std::uint32_t attribute,
                                    std::uint32_t start) {
  if (slot >= kDirectoryEntries) throw std::out_of_range("directory slot");
  const std::size_t at = kDirectory + kEntrySize * slot;
  PutBe32(image_, at, sram);
  PutBe32(image_, at + 4, attribute);
  PutBe32(image_, at + 8, start);
  next_slot_ = std::max(next_slot_, slot + 1);
  return *this;
}

LegacyBuilder& LegacyBuilder::Image(std::uint32_t type, std::uint32_t start, std::span<const std::uint8_t> data,
                                    int slot, std::uint32_t sram) {
  Put(start, data);
  const std::size_t s = slot < 0 ? next_slot_ : static_cast<std::size_t>(slot);
  return Entry(s, sram, EntryAttribute(type, static_cast<std::uint32_t>(data.size())), start);
}

LegacyBuilder& LegacyBuilder::Filled(std::uint32_t type, std::uint32_t start, std::uint32_t length, std::uint8_t fill,
                                     int slot) {
  const Bytes data(length, fill);
  return Image(type, start, data, slot);
}

LegacyBuilder& LegacyBuilder::ExtendedDirectory(std::uint32_t start) {
  extended_ = start;
  Entry(next_slot_, 0, (kTypeExtendedDirectory << 24) | (kExtendedWithCrc / 4), start);
  return *this;
}

LegacyBuilder& LegacyBuilder::ExtendedImage(std::size_t n, std::uint32_t type, std::uint32_t start,
                                            std::span<const std::uint8_t> data) {
  if (extended_ == 0 || n >= kExtendedEntries) throw std::out_of_range("extended entry");
  Put(start, data);
  const std::size_t at = extended_ + kEntrySize * n;
  PutBe32(image_, at, 0);
  PutBe32(image_, at + 4, EntryAttribute(type, static_cast<std::uint32_t>(data.size())));
  PutBe32(image_, at + 8, start);
  return *this;
}

LegacyBuilder& LegacyBuilder::PortMac(int port, const Mac& mac) { return Put(kPortMac[port & 1], mac); }

LegacyBuilder& LegacyBuilder::PortSwap(bool swap) {
  PutBe32(image_, kPortSwap, swap ? 1 : 0);
  return *this;
}

LegacyBuilder& LegacyBuilder::PortConfig(int port, std::uint32_t word) {
  PutBe32(image_, PortConfigOffset(static_cast<std::uint32_t>(port)), word);
  return *this;
}

LegacyBuilder& LegacyBuilder::PortVlan(int port, std::uint16_t id) {
  const std::size_t at = PortVlanOffset(static_cast<std::uint32_t>(port));
  image_.at(at) = static_cast<std::uint8_t>(id >> 8);
  image_.at(at + 1) = static_cast<std::uint8_t>(id);
  return *this;
}

LegacyBuilder& LegacyBuilder::Put(std::size_t offset, std::span<const std::uint8_t> bytes) {
  PutBytes(image_, offset, bytes);
  return *this;
}

Bytes LegacyBuilder::Build() const {
  Bytes image = image_;
  SealLegacy(image);
  return image;
}

void SealLegacy(Bytes& image) {
  SealRegion(image, 0, kBootstrapSize);
  image[kDirectoryChecksum] = static_cast<std::uint8_t>(
      0 - Sum8(std::span<const std::uint8_t>(image).subspan(kDirectory, kDirectorySize)));
  SealRegion(image, kBlock0, kBlock0Crc);
  SealRegion(image, kBlock1, kBlock1Crc);
  if (std::uint32_t ext = ExtendedStart(image); ext != 0) SealRegion(image, ext, ext + kExtendedSize);
}

bool FindEntry(std::span<const std::uint8_t> image, std::uint32_t type, std::uint32_t* start, std::uint32_t* length) {
  for (std::size_t i = 0; i < kDirectoryEntries; ++i) {
    const std::size_t at = kDirectory + kEntrySize * i;
    const std::uint32_t attribute = GetBe32(image, at + 4);
    if ((attribute & kEntryLengthMask) == 0 || EntryType(attribute) != type) continue;
    *start = GetBe32(image, at + 8);
    *length = EntryBytes(attribute);
    return true;
  }
  return false;
}

std::string CheckLegacy(std::span<const std::uint8_t> image) {
  std::string out;
  const auto region = [&](const char* name, std::size_t first, std::size_t end) {
    if (GetU32(image.data(), end) != Crc32(image.subspan(first, end - first))) out += std::string(name) + " CRC; ";
  };
  region("bootstrap", 0, kBootstrapSize);
  if (static_cast<std::uint8_t>(Sum8(image.subspan(kDirectory, kDirectorySize)) + image[kDirectoryChecksum]) != 0) {
    out += "directory checksum; ";
  }
  region("block 0", kBlock0, kBlock0Crc);
  if (std::uint32_t ext = ExtendedStart(image); ext != 0) region("extended directory", ext, ext + kExtendedSize);
  return out;
}

SwSelfBootBuilder::SwSelfBootBuilder(std::uint32_t revision, std::uint32_t format, const Mac& mac, std::size_t size)
    : image_(size, 0) {
  image_[0] = kSwSelfBootMagic;
  image_[1] = static_cast<std::uint8_t>((format << 5) | (revision & 0x1F));
  std::copy(mac.begin(), mac.end(), image_.begin() + 2);
}

SwSelfBootBuilder& SwSelfBootBuilder::PutWord(std::size_t offset, std::uint32_t value) {
  PutBe32(image_, offset, value);
  return *this;
}

SwSelfBootBuilder& SwSelfBootBuilder::Put(std::size_t offset, std::span<const std::uint8_t> bytes) {
  PutBytes(image_, offset, bytes);
  return *this;
}

SwSelfBootBuilder& SwSelfBootBuilder::BalanceFirst20(std::size_t at) {
  image_.at(at) = 0;
  image_.at(at) = static_cast<std::uint8_t>(0 - Sum8(std::span<const std::uint8_t>(image_).first(20)));
  return *this;
}

Bytes HwSelfBoot(const Mac& mac, std::uint32_t word1, std::uint32_t zot_word, std::size_t size) {
  Bytes image(size, 0);
  PutBe32(image, 0, kHwSelfBootSignature);
  PutBe32(image, 4, word1);
  PutBe32(image, 12, zot_word);
  std::copy(mac.begin(), mac.end(), image.begin() + kHwMac);
  return image;
}

}  // namespace skelder::sim::images::kwab
