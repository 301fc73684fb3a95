// A current-family adapter's flash laid out from its list of images, and the live NVM_CFG1
// copy its chip starts with.

#include <algorithm>

#include "sim/bytes.h"
#include "sim/flash_format.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

constexpr std::uint32_t kFirstImageOffset = 0x4000;
constexpr std::uint32_t kImageAlignment = 0x1000;

// Rounds up to the next 0x1000 boundary: 0x5234 becomes 0x6000, while 0x5000 stays as it is.
std::uint32_t AlignUp(std::uint64_t n) {
  return static_cast<std::uint32_t>((n + kImageAlignment - 1) / kImageAlignment * kImageAlignment);
}

void PutDirectory(const FlashDirectoryDescription& directory, std::span<const flash::Entry> images, std::uint8_t* at) {
  // An erased directory is all 0xFF, and its described entries, count and sequence are then
  // ignored.
  if (directory.erased) {
    std::fill_n(at, flash::kDirectorySpace, 0xFF);
    return;
  }
  std::vector<flash::Entry> listed(images.begin(), images.end());
  // Described entries replace the real list, so a directory can name images the flash does not
  // hold.
  if (directory.entries) {
    listed.clear();
    for (const FlashDirectoryEntry& e : *directory.entries) listed.push_back({e.type, e.offset, e.length});
  }
  // A described count is passed on as given, even when it differs from the number of entries
  // listed.
  const auto count = directory.count.value_or(static_cast<std::uint32_t>(listed.size()));
  std::vector<std::uint8_t> bytes = flash::DirectoryBytes(directory.sequence, count, listed, directory.crc);
  std::copy(bytes.begin(), bytes.end(), at);
}

}  // namespace

bool FlashBytes(const Host& host, const FlashDescription& described, std::vector<std::uint8_t>* bytes,
                std::string* error) {
  bytes->assign(described.size, described.fill);
  PutU32(bytes->data(), 0, described.magic);
  std::vector<flash::Entry> entries;
  std::uint64_t cursor = kFirstImageOffset;
  for (const FlashImage& image : described.images) {
    std::vector<std::uint8_t> data;
    // A described configuration wins over ready-made bytes, and those over ImageBytes, which sets
    // the error itself.
    if (image.cfg.present) {
      data = NvmCfg1Bytes(image.cfg);
    } else if (image.built) {
      data = *image.built;
    } else if (!ImageBytes(host, image.bytes, &data, error)) {
      return false;
    }
    const std::uint64_t offset = image.offset ? *image.offset : AlignUp(cursor);
    if (offset + data.size() > described.size) {
      *error = "the flash image of type " + std::to_string(image.type) + " does not fit the flash of " +
               std::to_string(described.size) + " bytes";
      return false;
    }
    std::copy(data.begin(), data.end(), bytes->begin() + static_cast<std::ptrdiff_t>(offset));
    entries.push_back({image.type, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(data.size())});
    // The cursor never moves back: an image of 0x800 bytes placed at 0x10000 moves it to 0x10800,
    // so the next automatic one goes to 0x11000, even if an image at a lower described offset
    // comes between.
    cursor = std::max(cursor, offset + data.size());
  }
  if (entries.size() > flash::kMaxImages) {
    *error = "the flash lists more than " + std::to_string(flash::kMaxImages) + " images";
    return false;
  }
  for (int copy = 0; copy < 2; ++copy) {
    PutDirectory(described.directories[copy], entries, bytes->data() + flash::kDirectoryOffsets[copy]);
  }
  // Patches come last and can therefore change the magic, the images and both directories; nothing
  // is recomputed after them.
  for (const ImageDescription::Patch& p : described.patches) {
    if (p.offset + p.bytes.size() > bytes->size()) {
      *error = "a flash patch at " + std::to_string(p.offset) + " lies beyond the flash";
      return false;
    }
    std::copy(p.bytes.begin(), p.bytes.end(), bytes->begin() + p.offset);
  }
  return true;
}

// flash_image is read only when the description gives no live copy of its own.
std::vector<std::uint8_t> LiveCfg1Bytes(const CurrentFamilyAdapter& c, std::span<const std::uint8_t> flash_image) {
  if (c.chip.live_cfg1.present) return NvmCfg1Bytes(c.chip.live_cfg1);
  return flash::Cfg1Of(flash_image);
}

}  // namespace skelder::sim
