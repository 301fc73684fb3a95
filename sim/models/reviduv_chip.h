#pragma once
// The current-family chip as driver command 3 reads it (32-bit words): the registers the chip
// layer uses and the chip memory behind them, laid out from the description's "chip" object
// (description/current_chip.h) and the live NVM_CFG1 copy in the adapter's state folder
// ("live_cfg1.bin").
//
//   0x8C20    the public area pointer: kPublicPointer (the base is it OR 0xE00000), 0 without one
//   0x8C80    kCfgPointer: the word at +4 is kCfg1Offset, the live copy lies at 0xE20000 + it
//   0x9760    0 (bit 0: auxiliary power)        0x9778  0 (faults aim at it as "command.3")
//   0xE0642C  the flash size code: log2(size of nvm.bin) - 17, 0 to 7
//   FEC counters (Lka table, Lkp 0x9310BC + 0x200 x port on), lane registers: the description's
//   "fec" and "lanes"
//   public base: first word; +12, +16, +20, +24 the section descriptors
//   (element words << 16 | offset / 4, sections at 0xE20000 + offset)
// A described register ("registers") or a lasting write takes the place of any of these.

#include <cstdint>

#include "sim/context.h"

namespace skelder::sim::reviduv {

inline constexpr std::uint32_t kPublicPointer = 0x21000;
inline constexpr std::uint32_t kSectionArea = 0xE20000;
inline constexpr std::uint32_t kGlobalSection = 0x1100;    // offsets from kSectionArea
inline constexpr std::uint32_t kPathSection = 0x1200;
inline constexpr std::uint32_t kPortSection = 0x2000;      // four elements of at most 4 KiB
inline constexpr std::uint32_t kFunctionSection = 0x6000;  // sixteen elements of at most 256 bytes
inline constexpr std::uint32_t kCfg1Offset = 0x8000;
inline constexpr std::uint32_t kCfgPointer = kSectionArea + kCfg1Offset - 8;
// The global block's word 10: the external-PHY upgrade state (1 in progress, 3 done).
inline constexpr std::uint32_t kPhyUpgradeStatusOffset = 40;
// FEC error counters of the Lkp edition: four corrected, then four uncorrected words a port.
inline constexpr std::uint32_t kLkpFecBase = 0x900000 + 0x310BC;
inline constexpr std::uint32_t kLkpFecPortStride = 0x200;
// A lane's register of the Lkp edition.
inline constexpr std::uint32_t kLaneStride = 0x8000;
inline constexpr std::uint32_t kLaneAutoneg = 0x1A20020;
inline constexpr std::uint32_t kLaneForced = 0x1A200C0;

// A word the chip model answers; false when the address is none of the model's.
bool ChipWord(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t* value);

// The firmware's answer to an accepted external-PHY upload: the global word 10 reads 1 for the
// description's in-progress reads, then its result.
bool StartPhyUpgrade(SimContext& ctx, const Adapter& adapter);

// A reboot of the adapter: the live NVM_CFG1 copy takes the flash's NVM_CFG1 image.
bool RebootAdapter(SimContext& ctx, const Adapter& adapter);

}  // namespace skelder::sim::reviduv
