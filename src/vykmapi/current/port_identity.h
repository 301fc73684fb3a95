#pragma once
// Current-family port identification: what every routine of the family does first. It reads the
// live NVM_CFG1 copy from the chip (and writes the public area's log lines) and the NVM's NVM_CFG1
// image, and sets the record's port count, OEM partition mode, link-setting words, FEC and Vantix
// fields and the incompatible-layout flag. Nothing is kept between calls but what a host scan
// keeps of the chip (device_snapshot.h).

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/current/chip_access.h"

// What identification could read of the live NVM_CFG1 copy: the status of the first of its
// words that could not be read (0: every word asked for was read). Identification goes on
// without them, as with a zeroed copy.
struct IdentifyReads {
  std::uint32_t cfg_status = 0;
  bool Complete() const { return cfg_status == 0; }
};

// `nvm_cfg1` (4,240 bytes), when given, receives the whole live copy, which identification then
// reads its fields from; without it identification reads from the chip only the words it uses.
// The public area's log lines are written (read_mcp_public_data). The status of the register
// 0x9778 read, the only way it fails.
std::uint32_t IdentifyNUXXPort(AdapterRecord* rec, std::uint8_t* nvm_cfg1, IdentifyReads* reads = nullptr);
// Identification for a routine that writes the NVM: identification's status; 98 when a word of
// the chip's live NVM_CFG1 copy that it asked for could not be read (a writer would work from
// zeros); with `check_layout`, 8 for an NVM_CFG1 layout newer than this library writes. Logged
// with `routine`.
std::uint32_t IdentifyForWrite(AdapterRecord* rec, const char* routine, std::uint8_t* nvm_cfg1 = nullptr,
                               bool check_layout = true);
// The link speed (`phy_link_speed_mbps`) from the port's link status word on the chip, and the
// additional media information from the port's block of the public area; the link status
// read's status.
std::uint32_t UpdateNUXXSpeed(AdapterRecord* rec);
// Identification, then on success the link speed; the identification's status.
std::uint32_t UpdateNuxxAdapterInfo(AdapterRecord* rec);

// The NVM function index of `a` (taken as 8 bits): unchanged on Lka and Lkp, bit 0 moved to bit 3
// on Wkb (two engines). Callers pass a partition function index or (PCI device x 8) | function.
std::uint32_t nvm_func_index(const AdapterRecord* rec, std::uint32_t a);
inline constexpr std::uint32_t kNvmFunctionCount = 16;
// The MAC of an NVM upper/lower word pair, bytes in memory order in the low 48 bits.
void nvm_mac_to_u64(std::uint64_t* out, std::uint32_t upper, std::uint32_t lower);
// `length` NVM bytes at base + offset.
std::uint32_t read_image_bytes(AdapterRecord* rec, std::uint32_t base, std::uint32_t offset, std::uint32_t length,
                               std::uint8_t* out);
// The NVM's NVM_CFG1 image (4,240 bytes) into `out`: the directory search's or the read's status.
std::uint32_t ReadNvmCfg1Image(AdapterRecord* rec, std::uint8_t* out);
// Appends src to dst; the caller gives room.
void append_text(char* dst, const char* src);
