#pragma once
// Current-family chip access through the native driver's register reads: chip registers, the
// management firmware's public area (the words used of its global, port and function sections)
// and the live NVM_CFG1 copy in chip memory. Results are the native statuses unless stated.

#include <cstdint>
#include <span>

#include "vykmapi/core/adapter_record.h"
#include "vykmapi/native/native_registers.h"  // the register reads this access is built on

// The in-memory picture of the public area (16,648 bytes); the caller zeroes it. Only the words
// named here are read from the chip; the others stay as the caller left them.
struct McpPublicData {
  std::uint32_t first_word;  // the word at the public base
  std::uint8_t unfilled[1756];
  std::uint32_t global[14];  // 0 paths, 1 ports, 5 temperature, 6 firmware version, 7 bundle, 10 PHY upgrade
  std::uint8_t path[80];     // not read
  std::uint8_t port[4][3208];     // word 1: link status, word 133: additional media information
  std::uint8_t function[16][120];  // word 10: protocol flags, words 12 and 13: MAC upper, lower
};
static_assert(sizeof(McpPublicData) == 16648);

inline constexpr std::uint32_t kMcpPublicRegister = 0x8C20;
inline constexpr std::uint32_t kNvmCfgRegister = 0x8C80;

// Register 0x218200: below 3 gives 2 ports, 3 to 5 four, above 5 two and status 1.
std::uint32_t get_port_mode(AdapterRecord* rec, std::uint32_t* mode);

// The public base: register 0x8C20 OR 0xE00000 (0 is not tested here).
std::uint32_t get_mcp_public_addr(AdapterRecord* rec, std::uint32_t* base);
std::uint32_t get_nvm_cfg_addr(AdapterRecord* rec, std::uint32_t* address);
// Where the live NVM_CFG1 copy lies: the word at register 0x8C80's value + 4, plus 0xE20000.
std::uint32_t get_nvm_cfg1_addr(AdapterRecord* rec, std::uint32_t* address);
// The live copy, 1,060 words, into `out` (4,240 bytes); 1 when out is null; the first failing
// read ends it.
std::uint32_t read_nvm_cfg1(AdapterRecord* rec, std::uint8_t* out);
// Only the words at `offsets` (byte offsets below 4,240, multiples of 4, increasing) of the live
// copy into the same places of `out`; the rest of `out` stays as it is. As read_nvm_cfg1 else.
std::uint32_t read_nvm_cfg1_words(AdapterRecord* rec, std::span<const std::uint32_t> offsets, std::uint8_t* out);
// The public area's words used into `out`; 1 when out is null; the first failing read ends it.
std::uint32_t read_mcp_public_data(AdapterRecord* rec, McpPublicData* out);
// One word of port `port`'s block at byte `offset`, straight from the chip: 98 when there is no
// public area (register 0x8C20 reads 0); a failed read sets 0 and returns its status.
std::uint32_t read_public_port_word(AdapterRecord* rec, std::uint32_t port, std::uint32_t offset,
                                    std::uint32_t* value);
