#pragma once
// The 10G-family chip as register reads see it (private command 3 on the node, native command 3),
// beyond the described register words (the description's "registers" and lasting writes come
// first):
//
//   0x450000  function identity: one-path chips (Tzra, Tzrb) pf_id = function & 1 on path 0;
//             the others path = function & 1 (bit 16) and pf_id = function >> 1 (bits 0-2)
//   0xA2B4    the shared-memory base of the reading function's path
//   0xA460 / 0xA464   the second region of path 0 / path 1 (0: none)
//   0xA4FC, 0xA720, 0xA750   0 (no port swap, two-port mode) unless described
//   base .. base + 0x1000    the path's shared memory: its described words, else 0x354 (the
//             shared feature word) 0x100 (single function), the port mailbox of the reading
//             function (+0x664 + 16p) its port's link status (bit 0 up, bits 1-4 the speed
//             code), every other word 0
//   region2 .. + 556         the second region: its described words, else word 0 (the size) 556
//             and 0 elsewhere
//
// The chip number of a function is its PCI device id (platform/product_data.h).

#include <cstdint>

#include "sim/context.h"

namespace skelder::sim::tzra {

// The default shared-memory bases of path 0 and path 1.
inline constexpr std::uint32_t kDefaultShmemBase[2] = {0x100000, 0x108000};
// The shared feature word's offset and its default: bits 8-10 the multi-function mode, 0x100
// single function.
inline constexpr std::uint32_t kSharedFeatureOffset = 0x354;
inline constexpr std::uint32_t kSingleFunctionMode = 0x100;
inline constexpr std::uint32_t kMailboxOffset = 0x664;

// Whether a function's chip has one path (Tzra, Tzrb), its path, and its shared-memory base.
bool OnePath(const Function& fn);
std::uint32_t PathOf(const Function& fn);
std::uint32_t ShmemBase(const Adapter& adapter, std::uint32_t path);
// The link status word of a port: bit 0 up, bits 1 to 4 the speed and duplex code.
std::uint32_t LinkStatus(const Port& port);

// A word the chip model answers; false when the address is none of the model's.
bool ChipWord(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t* value);

}  // namespace skelder::sim::tzra
