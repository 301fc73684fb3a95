/*
 * Answers register reads of a ten-gigabit chip from the adapter's description, computing defaults
 * for words it lacks. ChipWord matches fixed registers first, then scans both paths' shared memory
 * and second regions. The reading function's number and device id select its path and port, and so
 * the mailbox that shows link status. Nothing is stored here.
 */
#include "sim/models/tzra_chip.h"

#include <algorithm>
#include <iterator>

#include "platform/product_data.h"
#include "sim/models/registers.h"

namespace skelder::sim::tzra {
namespace {

constexpr std::uint32_t kIdentity = 0x450000;
constexpr std::uint32_t kShmemBaseRegister = 0xA2B4;
constexpr std::uint32_t kRegion2Register[2] = {0xA460, 0xA464};
constexpr std::uint32_t kSpio = 0xA4FC;
constexpr std::uint32_t kPort4ModeOverride = 0xA720;
constexpr std::uint32_t kPort4Mode = 0xA750;

// Bit 0 of the override register makes its bit 1 decide: 3 means four ports, 1 means two whatever
// the mode register holds. If the second read leaves v untouched, the result is false, as bit 0 is
// clear by then.
bool FourPort(SimContext& ctx, const Function& fn) {
  std::uint32_t v = 0;
  ReadRegister(ctx, fn, kPort4ModeOverride, &v);
  if ((v & 1) != 0) return (v & 2) != 0;
  ReadRegister(ctx, fn, kPort4Mode, &v);
  return (v & 1) != 0;
}

// The index of the function's port block within its path's shared memory.
std::uint32_t PortIndex(SimContext& ctx, const Function& fn) {
  if (OnePath(fn)) return fn.number & 1;
  // Bit 0 already chose the path, so bit 1 picks the port: function 3 is path 1, port 1 with four
  // ports, but port 0 with two.
  return FourPort(ctx, fn) && (fn.number & 2) != 0 ? 1 : 0;
}

std::uint32_t SharedMemoryDefault(SimContext& ctx, const Function& fn, std::uint32_t path, std::uint32_t offset) {
  if (offset == kSharedFeatureOffset) return kSingleFunctionMode;
  // Only the first word of a 16-byte block matches, at 0x664 or 0x674. PortIndex comes last
  // because it may read registers.
  if (offset >= kMailboxOffset && offset < kMailboxOffset + 32 && (offset - kMailboxOffset) % 16 == 0 &&
      path == PathOf(fn) && (offset - kMailboxOffset) / 16 == PortIndex(ctx, fn)) {
    return LinkStatus(*fn.port);
  }
  return 0;
}

bool Lookup(const RegisterMap& map, std::uint32_t offset, std::uint32_t* value) {
  auto it = map.words.find(offset);
  if (it == map.words.end()) return false;
  *value = it->second;
  return true;
}

}  // namespace

bool OnePath(const Function& fn) {
  return std::find(std::begin(product::kFirstTenGigChipIds), std::end(product::kFirstTenGigChipIds), fn.device_id) !=
         std::end(product::kFirstTenGigChipIds);
}

std::uint32_t PathOf(const Function& fn) { return OnePath(fn) ? 0 : fn.number & 1; }

std::uint32_t ShmemBase(const Adapter& adapter, std::uint32_t path) {
  const std::uint32_t described = adapter.ten_gig->paths[path & 1].shmem;
  return described != 0 ? described : kDefaultShmemBase[path & 1];
}

std::uint32_t LinkStatus(const Port& port) {
  struct SpeedCode {
    std::uint32_t mbps;
    std::uint32_t half;
    std::uint32_t full;
  };
  // Codes are already shifted into bits 1-4 and include duplex: 1000 full gives 1 | 14 = 15. An
  // unlisted speed leaves just the up bit.
  constexpr SpeedCode kCodes[] = {{10, 2, 4}, {100, 6, 10}, {1000, 12, 14}, {2500, 16, 18}, {10000, 20, 20}, {20000, 22, 22}};
  const Link& link = port.link;
  if (!link.up) return 0;
  std::uint32_t word = 1;
  for (const SpeedCode& c : kCodes) {
    if (c.mbps == link.speed_mbps) word |= link.full_duplex ? c.full : c.half;
  }
  return word;
}

bool ChipWord(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t* value) {
  const Adapter& a = *fn.adapter;
  if (a.family != Family::kTenGig) return false;
  switch (address) {
    case kIdentity:
      *value = OnePath(fn) ? (fn.number & 1) : (((fn.number >> 1) & 7) | ((fn.number & 1) << 16));
      return true;
    case kShmemBaseRegister: *value = ShmemBase(a, PathOf(fn)); return true;
    case kRegion2Register[0]: *value = a.ten_gig->paths[0].region2; return true;
    case kRegion2Register[1]: *value = a.ten_gig->paths[1].region2; return true;
    case kSpio:
    case kPort4ModeOverride:
    case kPort4Mode: *value = 0; return true;
    default: break;
  }
  for (std::uint32_t path = 0; path < 2; ++path) {
    const TenGigPath& p = a.ten_gig->paths[path];
    const std::uint32_t base = ShmemBase(a, path);
    // The first comparison keeps the unsigned subtraction from wrapping. Where windows overlap,
    // path 0 wins.
    if (address >= base && address - base < kTenGigShmemWindow) {
      const std::uint32_t offset = address - base;
      if (!Lookup(p.words, offset, value)) *value = SharedMemoryDefault(ctx, fn, path, offset);
      return true;
    }
    // Without the zero test, an absent region would claim the lowest addresses.
    if (p.region2 != 0 && address >= p.region2 && address - p.region2 < kTenGigRegion2Size) {
      const std::uint32_t offset = address - p.region2;
      if (!Lookup(p.region2_words, offset, value)) *value = offset == 0 ? kTenGigRegion2Size : 0;
      return true;
    }
  }
  return false;
}

}  // namespace skelder::sim::tzra
