#include "objects/port/iscsi_boot_layout.h"

#include <algorithm>

namespace skelder::objects {
namespace {

// One run: its offsets in the two layouts and its length. `clearNew`: toward the 2,048 layout
// that many bytes from its offset are cleared first; `zeroOld`: toward the 1,024 layout the
// run is set to zero instead of copied.
struct Run {
  std::size_t newOffset;
  std::size_t oldOffset;
  std::size_t length;
  std::size_t clearNew = 0;
  bool zeroOld = false;
};

constexpr Run kBlockRuns[] = {
    {0x000, 0x000, 128},      {0x000, 0x080, 40},  {0x0A8, 0x0A8, 4},        {0x0B8, 0x0AC, 4},
    {0x0C8, 0x0B0, 4},        {0x0D8, 0x167, 4},   {0x0E8, 0x16B, 4},        {0x0F8, 0x0B4, 128},
    {0x178, 0x134, 1},        {0x179, 0x135, 32, 0x1FA - 0x179}, {0x199, 0x155, 1, 0, true},
    {0x1FA, 0x156, 16},       {0x20A, 0x166, 1},
};
// The two target entries, 297 bytes in the new layout and 189 in the old.
constexpr std::size_t kTargetOffsets[][2] = {{0x2C0, 0x1A8}, {0x500, 0x2A8}};
constexpr Run kTargetRuns[] = {
    {0x00, 0x00, 8},  {0x14, 0x08, 2},   {0x16, 0x0A, 32, 0x97 - 0x16}, {0x36, 0x2A, 1, 0, true},
    {0x97, 0x2B, 16}, {0xA7, 0x3B, 1},   {0xA8, 0x3C, 128},             {0x128, 0xBC, 1},
};
constexpr Run kCheckWord = {0x7FC, 0x3FC, 4};

template <class Apply>
void ForEachRun(Apply apply) {
  for (const Run& r : kBlockRuns) apply(r, 0, 0);
  for (const auto& entry : kTargetOffsets) {
    for (const Run& r : kTargetRuns) apply(r, entry[0], entry[1]);
  }
  apply(kCheckWord, 0, 0);
}

}  // namespace

void IscsiBlockToOldLayout(std::span<const std::uint8_t, kIscsiBlockSize> from,
                           std::span<std::uint8_t, kIscsiOldBlockSize> to) {
  ForEachRun([&](const Run& r, std::size_t newBase, std::size_t oldBase) {
    std::uint8_t* out = to.data() + oldBase + r.oldOffset;
    if (r.zeroOld) {
      std::fill_n(out, r.length, std::uint8_t{0});
    } else {
      std::copy_n(from.data() + newBase + r.newOffset, r.length, out);
    }
  });
}

void IscsiOldLayoutToBlock(std::span<const std::uint8_t, kIscsiOldBlockSize> from,
                           std::span<std::uint8_t, kIscsiBlockSize> to) {
  ForEachRun([&](const Run& r, std::size_t newBase, std::size_t oldBase) {
    std::uint8_t* out = to.data() + newBase + r.newOffset;
    std::fill_n(out, r.clearNew, std::uint8_t{0});
    std::copy_n(from.data() + oldBase + r.oldOffset, r.length, out);
  });
}

std::uint16_t IscsiBlockVersion(std::span<const std::uint8_t> block) {
  if (block.size() < 4) return 0;
  return static_cast<std::uint16_t>(block[2] | block[3] << 8);
}

}  // namespace skelder::objects
