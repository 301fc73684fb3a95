#include "image_views.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "sim/flash_format.h"

namespace skelder::cut_short {
namespace {

// The 10G NVRAM, as its adapters read it: words big-endian; a CRC-32 (the standard one) stored
// little-endian right behind the bytes it covers.
//   0x000 bootstrap: magic, a word, the boot code's length in words (0x008) and address (0x00C),
//         CRC at 0x010
//   0x014 16 directory entries {SRAM start, attribute, NVRAM start}, 40 more bytes, CRC at 0x0FC;
//         an entry whose type is 0xE0000000 holds the extended directory: count, total length,
//         64 entries, CRC (780 bytes)
//   0x100-0x7E7 the configuration blocks of the first path; 0x7E8-0xC27 those of the second
//         on the chips that have one (images start there on the others)
constexpr std::uint32_t kTypeMask = 0xF0800003;
constexpr std::uint32_t kLengthMask = 0x007FFFFC;
constexpr std::uint32_t kExtendedType = 0xE0000000;
constexpr std::size_t kDirectory = 0x014;
constexpr std::size_t kDirectoryCrc = 0x0FC;
constexpr std::size_t kFirstBlocks = 0x100;
constexpr std::size_t kSecondBlocks = 0x7E8;
constexpr std::size_t kImages = 0xC28;
constexpr std::size_t kExtendedBytes = 776;

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFF;
}

class TenGigImage {
 public:
  explicit TenGigImage(const std::string& bytes) : bytes_(bytes) {}

  std::string View() {
    Put("bootstrap", Span(0, 8));
    Put("boot code", Bootstrap());
    for (std::size_t i = 0; i < 16; ++i) Entry(kDirectory + 12 * i, i == 15);
    Put("directory tail", Span(kDirectory + 16 * 12, kDirectoryCrc - (kDirectory + 16 * 12)));
    Put("directory sealed", Sealed(kDirectory, kDirectoryCrc - kDirectory) ? "yes" : "no");
    Put("first path blocks", Span(kFirstBlocks, kSecondBlocks - kFirstBlocks));
    // The second path's blocks, unless an image the directories name lies there (the one-path
    // chips keep images from 0x7E8 on).
    bool second_path = true;
    for (const auto& [start, length] : used_) {
      if (start < kImages && start + length > kSecondBlocks) second_path = false;
    }
    if (second_path) Put("second path blocks", Span(kSecondBlocks, kImages - kSecondBlocks));
    return out_;
  }

 private:
  std::uint32_t Word(std::size_t at) const {
    if (at + 4 > bytes_.size()) return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data() + at);
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
  }
  std::string Span(std::size_t start, std::size_t length) const {
    if (start >= bytes_.size()) return "(outside the image)";
    if (length > bytes_.size() - start) return "(past the image's end)";
    return bytes_.substr(start, length);
  }
  bool Sealed(std::size_t start, std::size_t length) const {
    const std::string crc = Span(start + length, 4);
    if (crc.size() != 4) return false;
    const std::uint32_t want = Crc32(Span(start, length));
    const auto* b = reinterpret_cast<const unsigned char*>(crc.data());
    return want == (std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
  }
  void Put(std::string_view label, std::string_view value) {
    out_ += label;
    out_ += ' ';
    out_ += std::to_string(value.size());
    out_ += ':';
    out_ += value;
    out_ += '\n';
  }
  std::string Region(std::size_t start, std::size_t length) {
    used_.emplace_back(start, length);
    return Span(start, length);
  }
  std::string Bootstrap() {
    std::string view = Sealed(0, 0x10) ? "sealed " : "not sealed ";
    const std::uint32_t address = Word(0x00C);
    if (address == 0xFFFFFFFF) return view + "unusable";
    return view + Region(address, std::size_t{Word(0x008)} * 4);
  }
  // An entry's SRAM start and attribute, and the bytes it names instead of their place.
  void Entry(std::size_t at, bool may_hold_extended) {
    const std::uint32_t attribute = Word(at + 4);
    Put("entry", Span(at, 8));
    const std::uint32_t length = attribute & kLengthMask;
    if (length == 0) return;
    const std::uint32_t start = Word(at + 8);
    if (!may_hold_extended || (attribute & kTypeMask) != kExtendedType) {
      Put("image", Region(start, length));
      return;
    }
    used_.emplace_back(start, length);
    Put("extended sealed", Sealed(start, kExtendedBytes) ? "yes" : "no");
    Put("extended head", Span(start, 8));
    const std::uint32_t count = std::min<std::uint32_t>(Word(start), 64);
    for (std::uint32_t k = 0; k < count; ++k) Entry(start + 8 + 12 * std::size_t{k}, false);
  }

  const std::string& bytes_;
  std::string out_;
  std::vector<std::pair<std::size_t, std::size_t>> used_;
};

// The current family's flash: the images the directory copy in use lists (the simulated
// management firmware's own rule), each by its entry without its offset.
std::string CurrentFlashView(const std::string& bytes) {
  const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::optional<sim::flash::Directory> dir = sim::flash::ActiveDirectory(image);
  std::string view = bytes.substr(0, std::min<std::size_t>(bytes.size(), sim::flash::kDirectoryOffsets[0]));
  if (!dir) return view + "\nno directory in use\n";
  for (const sim::flash::Entry& e : dir->entries) {
    view += "\nimage " + std::to_string(e.type) + " " + std::to_string(e.length) + " " + std::to_string(e.sram_start) +
            " " + std::to_string(e.sram_run) + ": ";
    view += e.offset <= bytes.size() ? bytes.substr(e.offset, e.length) : std::string("(outside the flash)");
  }
  return view;
}

}  // namespace

std::string ImageView(std::string_view family, std::string_view name, const std::string& bytes) {
  if (family == "10g" && name == "nvram.bin") return TenGigImage(bytes).View();
  if (family == "current" && name == "nvm.bin") return CurrentFlashView(bytes);
  return bytes;
}

}  // namespace skelder::cut_short
