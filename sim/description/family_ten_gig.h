#pragma once
// 10G-family adapter details: the adapter's "10g" object in the host description.
// Add the family's keys here and in family_ten_gig.cpp.

#include <array>
#include <memory>
#include <string>
#include <vector>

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

// A behavioural external PHY behind the adapter's ports (models/ext_phy.h), reached through
// clause-45 MII requests on the node and the native driver's PHY callback at its MDIO address.
enum class ExtPhyKind {
  kSfx7101,  // "sfx7101": SPI flash driven through its PCS registers
  kPzya,     // "pzya": memory written through the PMA mailbox, then programmed by its processor
  kPzyb,     // "pzyb": as "pzya", with a supervised completion (status words, restart, CRC)
  kSpiRom,   // "spi_rom": an 8051 driving an SPI ROM through a message register pair
};

// How a behavioural PHY fails a download ("fails"); each belongs to the kinds named.
enum class ExtPhyFailure {
  kNone,
  kNoAnswer,            // every kind: the 8051, the mailbox status or the soft reset never answer
  kNotWaiting,          // sfx7101: not waiting for a download
  kRejected,            // sfx7101: the download is not accepted after the complete command
  kVersionMismatch,     // sfx7101: the version registers differ from the image's
  kBadImage,            // pzyb: the programming answer 0xDEAD
  kProgrammingTimeout,  // pzyb: the programming answer never comes
  kSilent,              // pzyb: the mailbox read command never completes
  kNotRunning,          // pzyb: the processor does not run after the restart
  kBadCrc,              // pzyb: the firmware CRC is bad
  kRomBusy,             // spi_rom: the ROM status stays busy
  kSpiBusy,             // spi_rom: the SPI controller never reports a write done
  kStatusStuck,         // spi_rom: the status register write never reports done
};

struct ExtPhyDescription {
  std::uint32_t address = 0;  // "address": the MDIO port address (0 to 31)
  ExtPhyKind kind = ExtPhyKind::kSpiRom;
  ExtPhyFailure fails = ExtPhyFailure::kNone;
};

// The image a behavioural PHY's firmware lasts in, and its size by kind (the SPI flash, the
// processor's memory, the SPI ROM); a new host holds it as 0xFF bytes.
inline std::string ExtPhyImageName(std::uint32_t address) { return "ext_phy" + std::to_string(address) + ".bin"; }
inline std::size_t ExtPhyImageSize(ExtPhyKind kind) {
  switch (kind) {
    case ExtPhyKind::kSfx7101: return 0x28000;
    case ExtPhyKind::kPzya:
    case ExtPhyKind::kPzyb: return 0x20000;
    case ExtPhyKind::kSpiRom: break;
  }
  return 0x4000;
}

// The behavioural PHYs' working state in this process (models/ext_phy.cpp).
struct ExtPhyBench;

// The bytes of the node driver's LLDP answer (request offsets 8 to 0xA3).
inline constexpr std::uint32_t kTenGigLldpAnswerSize = 156;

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
  ImageDescription nvram;
  // "eeprom_answer_limit": as for the gigabit family (node driver only).
  std::uint32_t eeprom_answer_limit = 0;
  // The native driver's DCBX buffers (the node driver's answer to private command 10 too),
  // self tests and published instance names.
  NativeAnswers native_answers;
  // "lldp": [{"port": 0, "patches": [...]}]: the node driver's answer to private command 9 per
  // port, the 156 bytes it puts at the request's offset 8 (zero when not described).
  std::vector<DcbxBuffer> lldp;
  // "phy": the external PHY registers by clause-45 address word ({"0x1e0001": "0x1234"}); an
  // address not listed cannot be read. Lasting writes in the state folder.
  RegisterMap phy;
  // "ext_phys": [{"address": 5, "kind": "pzyb", "fails": "bad_crc"}]: behavioural PHYs; their
  // firmware lasts as the image "ext_phy<address>.bin". Registers of other addresses are the
  // plain "phy" registers above.
  std::vector<ExtPhyDescription> ext_phys;
  // "read_widths": {"0x7000": 2}: configuration and register reads of these offsets answer with
  // this width (1, 2, or any other value a faulty driver might give) instead of 4.
  RegisterMap read_widths;
  // "paths": [{"shmem": "0x100000", "words": {"0x354": "0x300"}, "region2": "0x180000",
  // "region2_words": {"0x10": "0x180400"}}, {...}]: the chip memory of path 0 and path 1.
  std::array<TenGigPath, 2> paths;
};

}  // namespace skelder::sim
