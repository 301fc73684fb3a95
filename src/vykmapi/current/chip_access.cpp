#include "vykmapi/current/chip_access.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <cstring>

#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/core/device_snapshot.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kPublicHigh = 0xE00000;
constexpr std::uint32_t kChipMemory = 0xE20000;

// A section descriptor: where the section lies and how long one element is.
struct Section {
  std::uint32_t address;
  std::uint32_t element_bytes;
};
Section SectionOf(std::uint32_t d) { return {kChipMemory + ((d * 4) & 0x3FFFC), (d >> 16) * 4}; }

std::uint32_t ReadSection(AdapterRecord* rec, std::uint32_t base, std::uint32_t at, Section* s) {
  std::uint32_t d = 0;
  if (std::uint32_t status = reg_read(rec, base + at, &d); status != 0) return status;
  *s = SectionOf(d);
  return 0;
}

// The words of an element that are used (byte offsets, increasing), and the one or two of them
// that change while the firmware runs (a temperature, a status, a link state): those are read
// from the chip every time, never kept. Elements are read word by word, only these words.
struct UsedWords {
  std::span<const std::uint32_t> offsets;
  std::uint32_t live_first = ~0u, live_second = ~0u;
  constexpr bool Live(std::uint32_t k) const { return k == live_first || k == live_second; }
};
// Global: 0 paths, 1 ports, 5 the temperature (live), 6 the firmware version, 7 the bundle,
// 10 the PHY upgrade status (live).
constexpr std::uint32_t kGlobalWords[] = {0 * 4, 1 * 4, 5 * 4, 6 * 4, 7 * 4, 10 * 4};
constexpr UsedWords kGlobalUsed{kGlobalWords, 5 * 4, 10 * 4};
// Port: 1 the link status (live), 133 the additional media information.
constexpr std::uint32_t kPortWords[] = {1 * 4, 133 * 4};
constexpr UsedWords kPortUsed{kPortWords, 1 * 4};
// Function: 10 the protocol flags, 12 and 13 the MAC's upper and lower word.
constexpr std::uint32_t kFunctionWords[] = {10 * 4, 12 * 4, 13 * 4};
constexpr UsedWords kFunctionUsed{kFunctionWords};

// Words [first, last) of a block from the chip at `start` on, into `block` (a kept run answers
// them at once; else one by one); the first failing read's status.
std::uint32_t ReadWords(AdapterRecord* rec, std::uint32_t start, std::uint32_t first, std::uint32_t last,
                        std::uint8_t* block) {
  std::uint32_t words[256];
  while (last > first) {
    const std::uint32_t count = std::min<std::uint32_t>((last - first) / 4, std::size(words));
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

// The used words of element `index` of a section into `block`, as far as the element and the
// block hold them (the other words of the block stay as they are); the first failing read's
// status.
std::uint32_t ReadElement(AdapterRecord* rec, const Section& s, std::uint32_t index, std::uint8_t* block,
                          std::uint32_t block_bytes, const UsedWords& used) {
  const std::uint32_t words_end = std::min(s.element_bytes, block_bytes) & ~3u;
  const std::uint32_t start = s.address + index * s.element_bytes;
  for (std::uint32_t k : used.offsets) {
    if (k >= words_end) break;
    std::uint32_t word = 0;
    std::optional<LiveDeviceReads> device;
    if (used.Live(k)) device.emplace();
    if (std::uint32_t status = reg_read(rec, start + k, &word); status != 0) return status;
    std::memcpy(block + k, &word, sizeof word);
  }
  return 0;
}

}  // namespace

std::uint32_t get_port_mode(AdapterRecord* rec, std::uint32_t* mode) {
  std::uint32_t value = 0;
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
  if (std::uint32_t status = reg_read(rec, cfg + 4, &offset); status != 0) return status;
  *address = offset + kChipMemory;
  return 0;
}

std::uint32_t read_nvm_cfg1(AdapterRecord* rec, std::uint8_t* out) {
  if (out == nullptr) return VYKMAPI_MEMALLOC;
  std::uint32_t address = 0;
  if (std::uint32_t status = get_nvm_cfg1_addr(rec, &address); status != 0) return status;
  KeptDeviceReads kept(rec, KeptBlock::kNvmCfg1, address);
  return ReadWords(rec, address, 0, 4 * kNvmCfg1Words, out);
}

std::uint32_t read_nvm_cfg1_words(AdapterRecord* rec, std::span<const std::uint32_t> offsets, std::uint8_t* out) {
  if (out == nullptr) return VYKMAPI_MEMALLOC;
  std::uint32_t address = 0;
  if (std::uint32_t status = get_nvm_cfg1_addr(rec, &address); status != 0) return status;
  KeptDeviceReads kept(rec, KeptBlock::kNvmCfg1Used, address);
  for (std::uint32_t k : offsets) {
    std::uint32_t word = 0;
    if (std::uint32_t status = reg_read(rec, address + k, &word); status != 0) return status;
    std::memcpy(out + k, &word, sizeof word);
  }
  return 0;
}

std::uint32_t read_mcp_public_data(AdapterRecord* rec, McpPublicData* out) {
  if (out == nullptr) return VYKMAPI_MEMALLOC;
  std::uint32_t base = 0;
  if (std::uint32_t status = get_mcp_public_addr(rec, &base); status != 0) return status;
  KeptDeviceReads kept(rec, KeptBlock::kPublicArea, base);
  if (std::uint32_t status = reg_read(rec, base, &out->first_word); status != 0) return status;

  Section s{};
  if (std::uint32_t status = ReadSection(rec, base, 12, &s); status != 0) return status;
  auto* global = reinterpret_cast<std::uint8_t*>(out->global);
  if (std::uint32_t status = ReadElement(rec, s, 0, global, sizeof out->global, kGlobalUsed); status != 0) {
    return status;
  }
  MapiDebugPrint(kLogInfo, "read_mcp_public_data() max path [%u] max ports [%u]\r\n", out->global[0], out->global[1]);
  MapiDebugPrint(kLogInfo, "read_mcp_public_data() mfw version 0x%X bundle id 0x%X\r\n", out->global[6],
                 out->global[7]);

  if (std::uint32_t status = ReadSection(rec, base, 20, &s); status != 0) return status;
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (std::uint32_t status = ReadElement(rec, s, i, out->port[i], sizeof out->port[i], kPortUsed); status != 0) {
      return status;
    }
  }
  if (std::uint32_t status = ReadSection(rec, base, 24, &s); status != 0) return status;
  for (std::uint32_t i = 0; i < 16; ++i) {
    std::uint8_t* block = out->function[i];
    if (std::uint32_t status = ReadElement(rec, s, i, block, sizeof out->function[i], kFunctionUsed); status != 0) {
      return status;
    }
    std::uint32_t upper = 0, lower = 0;
    std::memcpy(&upper, block + 48, 4);
    std::memcpy(&lower, block + 52, 4);
    MapiDebugPrint(kLogInfo, "func[%u] mac 0x%X,%X\n", i, upper, lower);
  }
  return 0;
}

std::uint32_t read_public_port_word(AdapterRecord* rec, std::uint32_t port, std::uint32_t offset,
                                    std::uint32_t* value) {
  *value = 0;
  std::uint32_t pointer = 0;
  if (std::uint32_t status = reg_read(rec, kMcpPublicRegister, &pointer); status != 0) return status;
  if (pointer == 0) return VYKMAPI_READ_REGISTER_FAILED;
  Section s{};
  if (std::uint32_t status = ReadSection(rec, pointer | kPublicHigh, 20, &s); status != 0) return status;
  std::uint32_t word = 0;
  if (std::uint32_t status = reg_read(rec, s.address + port * s.element_bytes + offset, &word); status != 0) {
    return status;
  }
  *value = word;
  return 0;
}
