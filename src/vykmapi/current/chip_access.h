#pragma once
// Current-family chip access through the native driver's register reads: chip registers, the
// management firmware's public area (its global, port and function sections, word by word as
// the readers ask) and the live NVM_CFG1 copy in chip memory. Results are the native statuses
// unless stated.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/native_access/native_registers.h"  // the register reads this access is built on

// The management firmware's public area of a chip as its readers ask for it: word `word` (counted
// from 0) of the global block, of port p's block or of function f's block. Each word is read from
// the chip when first asked for (the public base and the section's descriptor before it, once
// per accessor) and, while a host scan is open, kept for every function of the chip; a word that
// changes while the firmware runs (the temperature, a link status, an upgrade status) is asked
// for as live and read every time. A word beyond its section's element, or beyond the block (the
// global block holds 14 words, a port block 802, a function block 30), reads 0 without a request,
// as in a zeroed picture of the area. Each routine gives 0 and the word, or the native status of
// the read that failed (logged by reg_read) with 0.
class McpPublicArea {
 public:
  explicit McpPublicArea(AdapterRecord* rec) : rec_(rec) {}
  std::uint32_t Global(std::uint32_t word, std::uint32_t* value) { return Read(kGlobal, 0, word, false, value); }
  std::uint32_t LiveGlobal(std::uint32_t word, std::uint32_t* value) { return Read(kGlobal, 0, word, true, value); }
  std::uint32_t Port(std::uint32_t port, std::uint32_t word, std::uint32_t* value) {
    return Read(kPort, port, word, false, value);
  }
  std::uint32_t Function(std::uint32_t function, std::uint32_t word, std::uint32_t* value) {
    return Read(kFunction, function, word, false, value);
  }

 private:
  // The sections: their descriptor's place after the public base, their element count and the
  // picture's block size in bytes.
  enum SectionId { kGlobal, kPort, kFunction };
  struct Section {
    bool known = false;
    std::uint32_t address = 0;
    std::uint32_t element_bytes = 0;
  };
  std::uint32_t Read(SectionId id, std::uint32_t index, std::uint32_t word, bool live, std::uint32_t* value);
  std::uint32_t SectionOf(SectionId id, Section** section);

  AdapterRecord* rec_;
  bool has_base_ = false;
  std::uint32_t base_ = 0;
  Section sections_[3];
};

// Word 10 of a function's block: bit 0 set bars RDMA on the port's base function.
inline constexpr std::uint32_t kPublicFunctionFlagsWord = 10;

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
// The public area's log lines (the maximum paths and ports, the firmware version and bundle, each
// function's MAC), written while informational lines are logged: their words are read for them
// then, and only then. The first failing read's status (the line it belongs to is left out), else 0.
std::uint32_t read_mcp_public_data(AdapterRecord* rec, McpPublicArea* area);
// One word of port `port`'s block at byte `offset`, straight from the chip: 98 when there is no
// public area (register 0x8C20 reads 0); a failed read sets 0 and returns its status.
std::uint32_t read_public_port_word(AdapterRecord* rec, std::uint32_t port, std::uint32_t offset,
                                    std::uint32_t* value);
