/*
 * Reads chip registers, the management firmware's public area and the live NVM_CFG1 copy, all
 * starting from reg_read and handing its status back. The public area is reached in steps: a
 * register gives the base, a descriptor near the base gives a section's address and element size,
 * and from these a word's address follows. McpPublicArea remembers base and descriptors between
 * calls, whereas read_public_port_word walks the whole path anew each time.
 */
#include "vykmapi/current/chip_access.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/device_words.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kPublicHigh = 0xE00000;
constexpr std::uint32_t kChipMemory = 0xE20000;

// A section descriptor: where the section lies and how long one element is.
struct Section {
  std::uint32_t address;
  std::uint32_t element_bytes;
};
// The low 16 bits of a descriptor are the section's offset and the high 16 bits its element size,
// both in words. 0x00381000 gives address 0xE24000 and elements of 224 bytes.
Section SectionOf(std::uint32_t d) { return {kChipMemory + ((d * 4) & 0x3FFFC), (d >> 16) * 4}; }

std::uint32_t ReadSection(AdapterRecord* rec, std::uint32_t base, std::uint32_t at, Section* s) {
  std::uint32_t d = 0;
  if (std::uint32_t status = reg_read(rec, base + at, &d); status != 0) return status;
  *s = SectionOf(d);
  return 0;
}

// Words [first, last) of a block from the chip at `start` on, into `block` (a kept run answers
// them at once; else one by one); the first failing read's status.
std::uint32_t ReadWords(AdapterRecord* rec, std::uint32_t start, std::uint32_t first, std::uint32_t last,
                        std::uint8_t* block) {
  std::uint32_t words[256];
  while (last > first) {
    const std::uint32_t count = std::min<std::uint32_t>((last - first) / 4, std::size(words));
    // Kept words are taken in runs of up to 256, so the 1,060 words of NVM_CFG1 need four full
    // runs and one of 36. When a run is not available, `first` already stands after the last
    // copied word and the loop below continues from there.
    if (count == 0 || !ReplayRegisterWords(rec->service_name, 0, start + first, count, words)) break;
    std::memcpy(block + first, words, 4 * count);
    first += 4 * count;
  }
  for (std::uint32_t k = first; k < last; k += 4) {
    std::uint32_t word = 0;
    if (std::uint32_t status = reg_read(rec, start + k, &word); status != 0) return status;
    std::memcpy(block + k, &word, sizeof word);
  }
  return 0;
}

// One register word for the public area's accessor.
std::uint32_t PublicWord(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value) {
  return reg_read(rec, address, value);
}

// The sections' descriptors (after the public base) and the picture's block sizes, by SectionId.
constexpr std::uint32_t kDescriptorAt[] = {12, 20, 24};
constexpr std::uint32_t kBlockBytes[] = {56, 3208, 120};

}  // namespace

std::uint32_t get_port_mode(AdapterRecord* rec, std::uint32_t* mode) {
  std::uint32_t value = 0;
  // A failed read returns before `*mode` is set, whereas a value above 5 sets it and also returns
  // 1.
  if (std::uint32_t status = reg_read(rec, 0x218200, &value); status != 0) return status;
  if (value < 3) {
    *mode = 2;
  } else if (value <= 5) {
    *mode = 4;
  } else {
    *mode = 2;
    return 1;
  }
  return 0;
}

std::uint32_t get_mcp_public_addr(AdapterRecord* rec, std::uint32_t* base) {
  std::uint32_t value = 0;
  std::uint32_t status = reg_read(rec, kMcpPublicRegister, &value);
  // The OR makes the base nonzero even when the register reads 0, so a caller that must detect a
  // missing public area has to test the raw register.
  if (status == 0) *base = value | kPublicHigh;
  return status;
}

std::uint32_t get_nvm_cfg_addr(AdapterRecord* rec, std::uint32_t* address) {
  return reg_read(rec, kNvmCfgRegister, address);
}

std::uint32_t get_nvm_cfg1_addr(AdapterRecord* rec, std::uint32_t* address) {
  std::uint32_t cfg = 0;
  if (std::uint32_t status = get_nvm_cfg_addr(rec, &cfg); status != 0) return status;
  std::uint32_t offset = 0;
  // The word read is an offset into chip memory, not an address; `*address` is written only when
  // both reads succeeded.
  if (std::uint32_t status = reg_read(rec, cfg + 4, &offset); status != 0) return status;
  *address = offset + kChipMemory;
  return 0;
}

std::uint32_t read_nvm_cfg1(AdapterRecord* rec, std::uint8_t* out) {
  if (out == nullptr) return VYKMAPI_MEMALLOC;
  std::uint32_t address = 0;
  if (std::uint32_t status = get_nvm_cfg1_addr(rec, &address); status != 0) return status;
  // It has a name so that it lives until ReadWords is done; an unnamed temporary would be
  // destroyed before the first word is read.
  KeptDeviceReads kept(rec, KeptBlock::kNvmCfg1, address);
  return ReadWords(rec, address, 0, 4 * kNvmCfg1Words, out);
}

std::uint32_t McpPublicArea::SectionOf(SectionId id, Section** section) {
  *section = &sections_[id];
  // Base and descriptor are marked as known only after a successful read, so a failure is not
  // remembered and the next request tries again.
  if ((*section)->known) return 0;
  if (!has_base_) {
    if (std::uint32_t status = get_mcp_public_addr(rec_, &base_); status != 0) return status;
    has_base_ = true;
  }
  const DeviceWords words(rec_, KeptBlock::kPublicArea, &PublicWord);
  std::uint32_t d = 0;
  if (std::uint32_t status = words.Word(base_ + kDescriptorAt[id], &d); status != 0) return status;
  // The leading colons reach the file's own Section and SectionOf, which the class members of the
  // same names hide here.
  const ::Section place = ::SectionOf(d);
  **section = {true, place.address, place.element_bytes};
  return 0;
}

std::uint32_t McpPublicArea::Read(SectionId id, std::uint32_t index, std::uint32_t word, bool live,
                                  std::uint32_t* value) {
  *value = 0;
  Section* s = nullptr;
  if (std::uint32_t status = SectionOf(id, &s); status != 0) return status;
  // The word must lie inside both the block and the chip's element: with elements of 40 bytes,
  // words 0 to 9 are read and word 10 answers 0 with status 0.
  if (word >= kBlockBytes[id] / 4 || 4 * word + 4 > s->element_bytes) return 0;
  const DeviceWords words(rec_, KeptBlock::kPublicArea, &PublicWord);
  // With a section at 0xE24000 and elements of 224 bytes, word 12 of element 2 lies at 0xE24000 +
  // 448 + 48 = 0xE241F0.
  const std::uint32_t address = s->address + index * s->element_bytes + 4 * word;
  return live ? words.Live(address, value) : words.Word(address, value);
}

std::uint32_t read_mcp_public_data(AdapterRecord*, McpPublicArea* area) {
  if ((MapiLogMask() & kLogInfo) == 0) return 0;
  std::uint32_t failed = 0;
  // Words `first` and `first` + 1 of a block for one line, in order: true when both were read.
  std::uint32_t a = 0, b = 0;
  // The second word is requested only if the first was read. `a` and `b` are shared by all the
  // lines, so each pair must be logged before the next call overwrites it.
  const auto pair = [&](auto&& word, std::uint32_t first) {
    std::uint32_t status = word(first, &a);
    if (status == 0) status = word(first + 1, &b);
    // Keeps the first failure across all pairs while later lines are still attempted.
    if (failed == 0) failed = status;
    return status == 0;
  };
  const auto global = [area](std::uint32_t k, std::uint32_t* v) { return area->Global(k, v); };
  if (pair(global, 0)) MapiDebugPrint(kLogInfo, "read_mcp_public_data() max path [%u] max ports [%u]\r\n", a, b);
  if (pair(global, 6)) MapiDebugPrint(kLogInfo, "read_mcp_public_data() mfw version 0x%X bundle id 0x%X\r\n", a, b);
  for (std::uint32_t i = 0; i < 16; ++i) {
    if (pair([area, i](std::uint32_t k, std::uint32_t* v) { return area->Function(i, k, v); }, 12)) {
      MapiDebugPrint(kLogInfo, "func[%u] mac 0x%X,%X\n", i, a, b);
    }
  }
  return failed;
}

std::uint32_t read_public_port_word(AdapterRecord* rec, std::uint32_t port, std::uint32_t offset,
                                    std::uint32_t* value) {
  *value = 0;
  std::uint32_t pointer = 0;
  if (std::uint32_t status = reg_read(rec, kMcpPublicRegister, &pointer); status != 0) return status;
  // Tested before kPublicHigh is ORed in, since afterwards a missing area would look like a valid
  // base.
  if (pointer == 0) return VYKMAPI_READ_REGISTER_FAILED;
  Section s{};
  if (std::uint32_t status = ReadSection(rec, pointer | kPublicHigh, 20, &s); status != 0) return status;
  std::uint32_t word = 0;
  // Read into a local so that `*value` keeps the 0 set at the start if the read fails.
  if (std::uint32_t status = reg_read(rec, s.address + port * s.element_bytes + offset, &word); status != 0) {
    return status;
  }
  *value = word;
  return 0;
}
