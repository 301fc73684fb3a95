#pragma once
// The legacy nvm routines of the earlier gigabit families (NVRAM layout:
// src/platform/kwad_nvram_layout.h): the directory search, the configuration record read from and
// written back to the manufacturing, feature and VPD blocks, and the image reader and writer.
// They reach the NVRAM only through a tool context's callbacks (the one handed in, or the running
// call's), and read the board from its ::toe.

#include <tcl.h>

#include <cstdint>
#include <span>

#include "fwtool/nvm/vpd.h"
#include "fwtool/tool_context.h"

namespace skelder::fwtool::nvm {

// Directory image types of the family.
inline constexpr std::uint32_t kNvmZotType = 0x10000000;
inline constexpr std::uint32_t kNvmTvwType = 0x30000000;
inline constexpr std::uint32_t kNvmNcsiCmnType = 0x40000000;
inline constexpr std::uint32_t kNvmIpmiCfgType = 0x70000000;
inline constexpr std::uint32_t kNvmIpmiInitType = 0x80000000;
inline constexpr std::uint32_t kNvmIpmiServType = 0x90000000;

inline constexpr std::uint32_t kNvmNotFound = ~0u;

// Block mask bits of nvm_write_cfg_info.
inline constexpr std::uint32_t kCfgWriteText = 1;
inline constexpr std::uint32_t kCfgWriteHwInfo = 2;
inline constexpr std::uint32_t kCfgWriteFeatInfo = 4;
inline constexpr std::uint32_t kCfgWriteVpd = 8;

// The configuration record of the earlier gigabit families.
struct nvm_cfg_info {
  std::uint8_t mac[6];
  std::uint8_t serdes_option;    // shared hardware word bit 0
  std::uint8_t vaux_overdraw;    // bit 2
  std::uint8_t shared_bit5;      // bit 5
  std::uint8_t gigabit_on_vaux;  // bit 15
  std::uint8_t shared_bit18;     // bit 18
  std::uint8_t l1_entry;         // Kwae: byte 0x12F bit 0; Kwaf, Kwah: bit 20
  std::uint8_t wol;              // port block dword 0 bit 24
  std::uint8_t boot_agent;       // bit 25
  std::uint8_t mgmt;             // bit 26
  std::uint16_t boot_protocol;   // port block dword 2 bits 0, 1 and 22
  char text[17];                 // the 20 bytes at 0xE8, as at most 16 characters
  vpd_info vpd;                  // the VPD block at 0x300
};

// Set by the tool when a command works on the other function of a dual-function board.
extern bool g_nvm_other_function;

// The board (::toe(BOARD)) of the context; false when it cannot be read.
bool nvm_board(const ToolContext& context, int* board);
// Kwaf, Kwah and Tzre: both ports' blocks in one NVRAM.
bool nvm_is_dual_function_board(int board);

// Finds the first directory entry of the type with a non-zero length: 0 and its index, else ~0
// (index ~0; a type above 0xEFFFFFFF, an unreadable ::toe(DEV) or a failed read included).
std::uint32_t nvm_find_dir_entry(std::uint32_t type, std::uint32_t* index, ToolContext context);

// Reads and decodes the configuration: 0, or 1 when the device, the board or a block cannot be
// read or the other-function flag is set on a single-port board.
int nvm_read_cfg_info(const ToolContext& context, nvm_cfg_info* info);
// Writes the blocks of the mask back (each re-read, its fields encoded into the bits they were
// read from, its CRC renewed): 0; 1 when the device cannot be read, the other-function flag is
// set on a single-port board, the VPD does not fit its block (nothing written) or an access fails.
int nvm_write_cfg_info(const nvm_cfg_info* info, std::uint32_t mask, ToolContext context);

// Through the running call's context.
std::uint32_t nvm_find_image(Tcl_Interp* interp, std::uint32_t type, std::uint32_t* index);
struct nvm_dir_entry {
  std::uint32_t sram_start;
  std::uint32_t attribute;
  std::uint32_t nvram_offset;
};
// 0, or 1 for an index outside the directory or a failed read.
int nvm_read_dir_entry(Tcl_Interp* interp, std::uint32_t index, nvm_dir_entry* entry);
// Reads `count` bytes at the NVRAM offset (swap: host-order words); *index (when given) is left
// as it is. 0 or 1.
int nvm_read_image(Tcl_Interp* interp, std::uint8_t* buffer, std::uint32_t swap, std::uint32_t count,
                   std::uint32_t offset, std::uint32_t* index);
// Programs an image (host-order words) of the directory type: into free room of the NVRAM when
// there is some (the old image stays until the directory names the new one), else in the old
// image's place when it fits; then the directory entry and its CRC in one write. 0 or -1.
int nvm_write_image(Tcl_Interp* interp, const std::uint8_t* buffer, std::uint32_t count, std::uint32_t type);

// Shows the prompt, reads one character through the running call's context and answers it.
int nvm_prompt_key(Tcl_Interp* interp, const char* prompt);
// The MN and V0 texts of the VPD block (mn: 5 bytes, v0: 17 bytes; null: not wanted): 0, or the
// block read's status.
int nvm_get_vpd_mn_v0(std::uint32_t handle, char* mn, char* v0);

// The family's byte-order hook: does nothing.
void nvm_swap_dwords(void* buffer, std::uint32_t dwords);

}  // namespace skelder::fwtool::nvm
