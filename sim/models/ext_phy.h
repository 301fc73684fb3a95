#pragma once
// The external PHYs behind the ports of 10G adapters, as the node driver's clause-45 MII
// requests and the native driver's PHY callback reach them: by clause-45 address word (port
// address << 21 | device << 16 | register).
//
// An address with a behavioural PHY ("ext_phys") answers as that PHY; registers it does not
// model read back what was written, else the described "phy" word of the address word, else 0,
// and 1.0x0001 reads 0x0006 unless described:
//   spi_rom   a message written to 1.0xCA12 is answered in 1.0xCA13 and sets bit 2 of 1.0x9005
//             until 1.0x9003 is read; the answer to 0xC000 has bit 8 set, the ROM status (the
//             answer to 0xD400) bit 0 clear; the chunk of each program sequence (0x0243, the
//             byte-swapped offset, 32 data words) lands in the ROM
//   sfx7101   1.0xC000 bit 15 clears itself; 3.0xD000 reads 0x000A, with bit 4 once the
//             complete command came; SPI transfers through 3.0xE02A (FIFO, low byte), 3.0xE028
//             (count) and 3.0xE12A (1 runs the transfer, 0x20 resets the FIFO): 0x06 write
//             enable, 0xC7 chip erase, 0x02 with three address bytes and data a page program
//             (it clears bits only); 1.0xC026 / 1.0xC027 the version in flash bytes 0x150-0x151
//             / 0x14E-0x14F
//   pzya,     0x1E.0x4186 = 0x8000 halts the processor, 0x0004 restarts it (1.0x0000 bit 15 set
//   pzyb      while halted); a mailbox data word (1.0xA81B, after 1.0xA81C) sets 1.0xA818 bit 0
//             until it is read; 1.0xA817 = 0x0039 streams the following words into memory
//             (pzya), 0x0029 appends the last word (pzyb), 0 ends the stream; 0x1E.0x4181 =
//             0x0040 after a stream programs the memory into the firmware; the read command
//             0x000A at 0xC300:0010 answers 0x600D in 1.0xA81B once programmed; 0x1E.0x400D
//             reads 0x4000 (good CRC)
// A PHY's "fails" changes these answers (sim/description/family_ten_gig.h). Behavioural state
// lasts for the process; the firmware lasts in the image ext_phy<address>.bin.
//
// Any other address is a plain register file: the described "phy" words and lasting writes; an
// address neither holds cannot be read.

#include <cstdint>
#include <string>

#include "sim/context.h"
#include "sim/host.h"

namespace skelder::sim::ext_phy {

constexpr std::uint32_t AddressWord(std::uint32_t port_address, std::uint32_t device, std::uint32_t reg) {
  return (port_address & 0x1F) << 21 | (device & 0x1F) << 16 | (reg & 0xFFFF);
}
// The address word of a clause-45 MII request: port address in bits 5-9 of the PHY id, device
// in bits 0-4 (bit 15 marks clause 45).
constexpr std::uint32_t MiiAddressWord(std::uint16_t phy_id, std::uint16_t reg) {
  return AddressWord(phy_id >> 5, phy_id, reg);
}
constexpr bool IsClause45(std::uint16_t phy_id) { return (phy_id & 0x8000) != 0; }

// False when the register cannot be read, or the write cannot be kept.
bool Read(SimContext& ctx, Adapter& adapter, std::uint32_t word, std::uint16_t* value);
bool Write(SimContext& ctx, Adapter& adapter, std::uint32_t word, std::uint16_t value);

// An upgrade command the driver of `interface` took: it lasts in the adapter's list
// "ext_phy.commands" ("vmnic20 prepare", "vmnic20 restore", "vmnic20 complete", or
// "vmnic20 command 0x..."); the complete command ends an sfx7101 download.
void Command(SimContext& ctx, Adapter& adapter, const std::string& interface, std::uint32_t magic);

}  // namespace skelder::sim::ext_phy
