#pragma once
// The 10G family's NIC partitions: the partition block (image 0x50000001, 512 bytes: 508 bytes
// and their CRC) with its port entries and eight function entries, its checks and its default,
// and the sibling functions of an adapter that the default and the address assignment read the
// base MAC through. The block is kept in NVRAM byte order throughout; words are read and written
// big-endian.
//
// GetTzraNicPartCfg, SetTzraNicPartCfg and ConfigNicPartMAC are declared in ten_gig_config.h.

#include <cstdint>
#include <vector>

#include "vykmapi/base/adapter_record.h"

inline constexpr std::uint32_t kNicPartType = 0x50000001;
inline constexpr std::uint32_t kNicPartImageBytes = 512;
inline constexpr std::uint32_t kNicPartBytes = 508;

// The block in memory, with its accessors.
struct NicPartBlock {
  std::uint8_t bytes[kNicPartImageBytes] = {};
  std::uint32_t Word(std::uint32_t at) const;
  void SetWord(std::uint32_t at, std::uint32_t value);
  // Offsets: the port entry of port j of path p, function entry i and its words.
  static std::uint32_t Port(std::uint32_t path, std::uint32_t port) { return 4 + 24 * path + 12 * port; }
  static std::uint32_t Func(std::uint32_t i) { return 52 + 48 * i; }
  static constexpr std::uint32_t kCfg = 0, kNet = 4, kIscsi = 12, kFcoe = 20, kWwpn = 28, kWwnn = 36, kPfAlloc = 44;
  std::uint32_t FuncWord(std::uint32_t i, std::uint32_t word) const { return Word(Func(i) + word); }
  void SetFuncWord(std::uint32_t i, std::uint32_t word, std::uint32_t value) { SetWord(Func(i) + word, value); }
  // An address or name pair of a function entry as one 64-bit value (upper word first).
  std::uint64_t Pair(std::uint32_t i, std::uint32_t word) const;
  void SetPair(std::uint32_t i, std::uint32_t word, std::uint64_t value);
};

// A MAC of the record form (the six bytes in order, then two zero bytes) or a name (eight bytes
// in order), and the block's pair of the same address.
std::uint64_t PairOfMac(std::uint64_t record_mac);
std::uint64_t MacOfPair(std::uint64_t pair);
std::uint64_t PairOfName(std::uint64_t record_name);
std::uint64_t NameOfPair(std::uint64_t pair);

// A MAC pair plus n, the lower word carrying into the upper one.
std::uint64_t TzraMacPlus(std::uint64_t pair, std::uint32_t n);
// The FCoE address of function entry i, and the port and node names made from it (its upper word
// with 0x10000000 and 0x20000000).
void TzraStorageMacs(NicPartBlock* block, std::uint32_t i, std::uint64_t fcoe);
// A sibling's base MAC as a pair: path 0's at NVRAM 0x13C (the backup pair at 0x2B4 when its
// lower word is 0 or all ones), path 1's at 0x824 (the path by the function number). 0, or the
// read's status (logged with `routine`).
std::uint32_t TzraBaseMac(AdapterRecord* sibling, const char* routine, std::uint64_t* base);

// Copies of the records of rec's adapter (same PCI segment, bus and device; with `same_device`
// false the whole bus), taken under the library lock; the lock is released before returning.
std::vector<AdapterRecord> SiblingRecords(const AdapterRecord* rec, bool same_device);

// The first even and the first odd function of rec's adapter (copies): they serve the slots of
// their parity, every uMaxPhyPorts-th from it.
std::vector<AdapterRecord> ServingSiblings(const AdapterRecord* rec);

// The slots 4 + j of a four-port Jvc adapter whose port j runs at 1 Gb/s or slower (a line
// speed code below 4; bit k set for slot k).
std::uint32_t SlowPortSlots(AdapterRecord* rec);

// Checks a block just read: a function enabled or with a personality, a network address, and
// no two functions sharing one; all-zero pf_allocation words become 16 (functions 0, 1, 4 and 5
// only on the Hoxa chip). An invalid block is rebuilt by InitializeNicPartCfg. 0 or its status.
std::uint32_t InitializeNicPartBlock(AdapterRecord* rec, NicPartBlock* block);
// The default block into a cleared one: flow control from the ports' feature words, every
// served function enabled for Ethernet with bandwidth 0 to 100, 16 virtual functions and
// addresses from its sibling's base MAC. 0, or the status of a read.
std::uint32_t InitializeNicPartCfg(AdapterRecord* rec, NicPartBlock* block);
