#pragma once
// 10G-family adapter details: the adapter's "10g" object in the host description.
// Add the family's keys here and in family_ten_gig.cpp.

#include <array>

#include "sim/description/common.h"
#include "sim/description/native_answers.h"

namespace skelder::sim {

// The chip memory of one path (engine) of a 10G chip, as register reads see it
// (models/tzra_chip.h): the firmware's shared memory, whose base the path's functions read in
// register 0xA2B4, and its second region, whose address path 0 reads in 0xA460 and path 1 in
// 0xA464.
// The bytes of shared memory a path lays out from its base, and of its second region.
inline constexpr std::uint32_t kTenGigShmemWindow = 0x1000;
inline constexpr std::uint32_t kTenGigRegion2Size = 556;

struct TenGigPath {
  std::uint32_t shmem = 0;    // "shmem": the base; 0 takes the path's default
  RegisterMap words;          // "words": shared-memory words by byte offset from the base
  std::uint32_t region2 = 0;  // "region2": the second region's address; 0: none
  RegisterMap region2_words;  // "region2_words": its words by byte offset (word 0, the size, is 556 unless given)
};

struct TenGigAdapter {
  // true: the functions are instances of the native driver (signature "DORV") and have no
  // driver node; false: driver "pwf2x" on a node per interface.
  bool native = false;
  // Registers and shared memory read through private command 3 (or native command 3). The
  // chip revision registers 0xA400 to 0xA40C default from the device id and revision.
  RegisterMap registers;
  // "self_clearing": {"0x1000": "0x80000000"}: bits of a register that read back 0 once written.
  RegisterMap self_clearing;
  // Room: the NVRAM image (bootstrap, directories, blocks, images); kept as "nvram.bin".
  ImageSpec nvram;
  // "eeprom_answer_limit": as for the gigabit family (node driver only).
  std::uint32_t eeprom_answer_limit = 0;
  // The native driver's DCBX buffers, self tests and published instance names.
  NativeAnswers native_answers;
  // "phy": the external PHY registers by clause-45 address word ({"0x1e0001": "0x1234"}); an
  // address not listed cannot be read. Lasting writes in the state folder.
  RegisterMap phy;
  // "read_widths": {"0x7000": 2}: configuration and register reads of these offsets answer with
  // this width (1, 2, or any other value a faulty driver might give) instead of 4.
  RegisterMap read_widths;
  // "paths": [{"shmem": "0x100000", "words": {"0x354": "0x300"}, "region2": "0x180000",
  // "region2_words": {"0x10": "0x180400"}}, {...}]: the chip memory of path 0 and path 1.
  std::array<TenGigPath, 2> paths;
};

}  // namespace skelder::sim
