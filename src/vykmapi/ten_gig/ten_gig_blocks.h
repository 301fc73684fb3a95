#pragma once
// The 10G family's fixed configuration blocks (platform/tzra_nvram_layout.h): the manufacturing
// and feature blocks of each path as BTzraRdTestNVRAM reads and verifies them, the words of a
// function's path and port inside them, and the write-back of a port's feature block.
//
// The words are big-endian in the buffers (NVRAM order). A setting is changed by read, modify,
// recompute the block CRC and write: BTzraWriteEeprom leaves what it wrote byte-reversed in the
// buffer, so a buffer serves one write-back.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"

// BTzraRdTestNVRAM reads NVRAM 0x000-0x53F into the head and 0x7E8-0xC27 into the path-1
// buffer; callers usually pass a head of 2,024 bytes, so that both lie back to back.
inline constexpr std::uint32_t kTzraHeadRead = 1344;
inline constexpr std::uint32_t kTzraHeadBuffer = 2024;
inline constexpr std::uint32_t kTzraPath1Start = 0x7E8;
inline constexpr std::uint32_t kTzraPath1Read = 1088;
inline constexpr std::uint32_t kTzraManufacturingBytes = 844;
inline constexpr std::uint32_t kTzraFeatureBytes = 236;
inline constexpr std::uint32_t kTzraPortFeatureBytes = 116;

// IdentifyTzraPort, then reads and verifies the blocks: the magic, the bootstrap, directory,
// manufacturing and feature CRCs, and on two-path chips the path-1 blocks (path1 is left alone
// on the others). 0; the status of the identification or a read; 58 at the first mismatch.
std::uint32_t BTzraRdTestNVRAM(AdapterRecord* rec, std::uint8_t* head, std::uint8_t* path1);

// Both paths' blocks in one buffer laid out as the NVRAM (head, then the path-1 bytes).
struct TzraBlocks {
  std::uint8_t bytes[kTzraPath1Start + kTzraPath1Read] = {};
  std::uint8_t* head() { return bytes; }
  std::uint8_t* path1() { return bytes + kTzraPath1Start; }
  std::uint32_t Word(std::uint32_t address) const { return tzra::Be32(bytes + address); }
  void SetWord(std::uint32_t address, std::uint32_t value) { tzra::PutBe32(bytes + address, value); }
  // Replaces the bits of `mask` in a word with those of `value`.
  void SetBits(std::uint32_t address, std::uint32_t mask, std::uint32_t value) {
    SetWord(address, (Word(address) & ~mask) | (value & mask));
  }
  bool Bit(std::uint32_t address, unsigned bit) const { return ((Word(address) >> bit) & 1) != 0; }
  // Puts the CRC of the block [start, start + length) behind it.
  void Seal(std::uint32_t start, std::uint32_t length) { tzra::SealCrc32(bytes + start, length); }
};
inline std::uint32_t ReadTzraBlocks(AdapterRecord* rec, TzraBlocks* blocks) {
  return BTzraRdTestNVRAM(rec, blocks->head(), blocks->path1());
}

// NVRAM addresses of a record's words (after IdentifyTzraPort): its path is path_id, its port
// within the path pf_id AND 1.
inline std::uint32_t TzraPortOf(const AdapterRecord* rec) { return rec->pf_id & 1; }
inline std::uint32_t TzraPathOf(const AdapterRecord* rec) { return rec->path_id & 1; }
inline std::uint32_t TzraManufacturingWord(std::uint32_t path, std::uint32_t offset) {
  return static_cast<std::uint32_t>(tzra::kManufacturing[path]) + offset;
}
inline std::uint32_t TzraSharedFeatureWord(std::uint32_t path) { return static_cast<std::uint32_t>(tzra::kFeature[path]); }
inline std::uint32_t TzraPortFeatureWord(std::uint32_t path, std::uint32_t port, std::uint32_t word) {
  return TzraSharedFeatureWord(path) + 4 + kTzraPortFeatureBytes * port + 4 * word;
}
inline std::uint32_t TzraPortFeatureWord(const AdapterRecord* rec, std::uint32_t word) {
  return TzraPortFeatureWord(TzraPathOf(rec), TzraPortOf(rec), word);
}

// Bits of the shared feature word and of the port feature words.
inline constexpr unsigned kTzraFcoePreventedBit = 12;
inline constexpr unsigned kTzraFlrBit = 13;
inline constexpr unsigned kTzraIscsiPreventedBit = 14;
inline constexpr unsigned kTzraDcbxBit = 8;             // port word 0
inline constexpr std::uint32_t kTzraOffloadShift = 10;  // port word 0, bits 10-11

// Writes the record's port feature block from block0 (NVRAM from 0) or block1 (from 0x7E8) by
// its path and the feature block's CRC recomputed over the buffer, in one write from the port's
// block to the CRC (the shared feature word is covered by the CRC but not written): 0, or the
// status of the failed write.
std::uint32_t UpdatePortFeatCfg(AdapterRecord* rec, std::uint8_t* block0, std::uint8_t* block1);
inline std::uint32_t UpdatePortFeatCfg(AdapterRecord* rec, TzraBlocks* blocks) {
  return UpdatePortFeatCfg(rec, blocks->head(), blocks->path1());
}

// Writes the buffer's bytes [address, address + length) to the NVRAM: 0, or the write's status
// (logged as "<routine>() BTzraWriteEeprom() return <status>, offset 0x<address>").
std::uint32_t WriteTzraBytes(AdapterRecord* rec, std::uint8_t* bytes, std::uint32_t address, std::uint32_t length,
                             const char* routine);
