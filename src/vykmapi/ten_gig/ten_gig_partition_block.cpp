#include <array>

#include "platform/product_data.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/ten_gig/ten_gig_boards.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/ten_gig/ten_gig_partition.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kDefaultFuncCfg = 0x640003;  // enabled, Ethernet, bandwidth 0 to 100
constexpr std::uint32_t kDefaultVfs = 16;
constexpr std::uint32_t kPortNameBit = 0x10000000;
constexpr std::uint32_t kNodeNameBit = 0x20000000;

std::uint64_t WithUpperBits(std::uint64_t pair, std::uint32_t bits) { return pair | (std::uint64_t{bits} << 32); }

}  // namespace

std::uint64_t TzraMacPlus(std::uint64_t pair, std::uint32_t n) {
  const std::uint32_t upper = static_cast<std::uint32_t>(pair >> 32);
  const std::uint32_t lower = static_cast<std::uint32_t>(pair);
  const std::uint32_t sum = lower + n;
  return (std::uint64_t{upper + (sum < lower ? 1u : 0u)} << 32) | sum;
}

void TzraStorageMacs(NicPartBlock* block, std::uint32_t i, std::uint64_t fcoe) {
  block->SetPair(i, NicPartBlock::kFcoe, fcoe);
  block->SetPair(i, NicPartBlock::kWwpn, WithUpperBits(fcoe, kPortNameBit));
  block->SetPair(i, NicPartBlock::kWwnn, WithUpperBits(fcoe, kNodeNameBit));
}

std::uint32_t TzraBaseMac(AdapterRecord* sibling, const char* routine, std::uint64_t* base) {
  std::uint8_t pair[8] = {};
  const bool path1 = (sibling->function_no & 1) != 0;
  const std::uint32_t at = path1 ? 0x824 : 0x13C;
  if (std::uint32_t s = BTzraReadEeprom(sibling, at, pair, sizeof pair)) {
    MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %u, offset 0x%08X\r\n", routine, s, at);
    return s;
  }
  const std::uint32_t lower = tzra::Be32(pair + 4);
  if (!path1 && (lower == 0 || lower == 0xFFFFFFFF)) {
    if (std::uint32_t s = BTzraReadEeprom(sibling, 0x2B4, pair, sizeof pair)) {
      MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %u, offset 0x%08X\r\n", routine, s, 0x2B4u);
      return s;
    }
  }
  *base = (std::uint64_t{tzra::Be32(pair)} << 32) | tzra::Be32(pair + 4);
  return VYKMAPI_OK;
}

std::uint32_t NicPartBlock::Word(std::uint32_t at) const { return tzra::Be32(bytes + at); }
void NicPartBlock::SetWord(std::uint32_t at, std::uint32_t value) { tzra::PutBe32(bytes + at, value); }
std::uint64_t NicPartBlock::Pair(std::uint32_t i, std::uint32_t word) const {
  return (std::uint64_t{FuncWord(i, word)} << 32) | FuncWord(i, word + 4);
}
void NicPartBlock::SetPair(std::uint32_t i, std::uint32_t word, std::uint64_t value) {
  SetFuncWord(i, word, static_cast<std::uint32_t>(value >> 32));
  SetFuncWord(i, word + 4, static_cast<std::uint32_t>(value));
}

std::uint64_t PairOfMac(std::uint64_t mac) {
  std::uint64_t pair = 0;
  for (int b = 0; b < 6; ++b) pair = (pair << 8) | ((mac >> (8 * b)) & 0xFF);
  return pair;
}
std::uint64_t MacOfPair(std::uint64_t pair) {
  std::uint64_t mac = 0;
  for (int b = 0; b < 6; ++b) mac |= ((pair >> (8 * (5 - b))) & 0xFF) << (8 * b);
  return mac;
}
std::uint64_t PairOfName(std::uint64_t name) {
  std::uint64_t pair = 0;
  for (int b = 0; b < 8; ++b) pair = (pair << 8) | ((name >> (8 * b)) & 0xFF);
  return pair;
}
std::uint64_t NameOfPair(std::uint64_t pair) { return PairOfName(pair); }

std::vector<AdapterRecord> SiblingRecords(const AdapterRecord* rec, bool same_device) {
  std::vector<AdapterRecord> out;
  LibraryLock lock;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (r->pci_domain == rec->pci_domain && r->pci_bus == rec->pci_bus &&
        (!same_device || r->pci_device == rec->pci_device)) {
      out.push_back(*r);
    }
  }
  return out;
}

std::vector<AdapterRecord> ServingSiblings(const AdapterRecord* rec) {
  std::vector<AdapterRecord> out;
  std::array<bool, 2> served{};
  for (AdapterRecord& r : SiblingRecords(rec, true)) {
    const std::uint32_t parity = r.function_no & 1;
    if (served[parity]) continue;
    served[parity] = true;
    out.push_back(r);
    if (served[0] && served[1]) break;
  }
  return out;
}

std::uint32_t SlowPortSlots(AdapterRecord* rec) {
  if (IsJvc(rec) == 0 || rec->uMaxPhyPorts != 4) return 0;
  std::uint32_t slots = 0;
  for (AdapterRecord& r : SiblingRecords(rec, true)) {
    // The sibling's port from its own identification (the list's copy may predate it).
    if (IdentifyTzraPort(&r) != VYKMAPI_OK) continue;
    if (r.function_id < 4 && r.line_speed < 4) slots |= 1u << (4 + r.function_id);
  }
  return slots;
}

std::uint32_t InitializeNicPartCfg(AdapterRecord* rec, NicPartBlock* block) {
  block->SetWord(0, block->Word(0) | 0x101);
  const std::uint32_t slow = SlowPortSlots(rec);
  for (std::uint32_t path = 0; path < 2; ++path) {
    for (std::uint32_t port = 0; port < 2; ++port) {
      const std::uint32_t at = (path == 0 ? 0x474u : 0xB5Cu) + 116 * port;
      std::uint8_t word[4] = {};
      if (std::uint32_t s = BTzraReadEeprom(rec, at, word, sizeof word)) {
        MapiDebugPrint(kLogError, "InitializeNicPartCfg() BTzraReadEeprom() return %u, offset 0x%08X\r\n", s, at);
        return s;
      }
      const std::uint32_t entry = NicPartBlock::Port(path, port);
      block->SetWord(entry, (block->Word(entry) & ~0xFFu) | ((tzra::Be32(word) >> 16) & 7));
    }
  }
  // The first even and the first odd function of the adapter serve their slots.
  const std::uint32_t stride = rec->uMaxPhyPorts == 4 ? 4 : 2;
  const bool npar15 = IsNpar15Board(rec) != 0;
  for (AdapterRecord& sibling : ServingSiblings(rec)) {
    const std::uint32_t parity = sibling.function_no & 1;
    std::uint64_t base = 0;
    if (std::uint32_t s = TzraBaseMac(&sibling, "InitializeNicPartCfg", &base)) return s;
    for (std::uint32_t i = parity; i < 8; i += stride) {
      block->SetFuncWord(i, NicPartBlock::kPfAlloc, 0);
      if ((slow >> i) & 1) {
        block->SetFuncWord(i, NicPartBlock::kCfg, 0);
        continue;
      }
      block->SetFuncWord(i, NicPartBlock::kCfg, block->FuncWord(i, NicPartBlock::kCfg) | kDefaultFuncCfg);
      block->SetFuncWord(i, NicPartBlock::kPfAlloc, kDefaultVfs);
      if (npar15) {
        const std::uint64_t mac = TzraMacPlus(base, i >> 1);
        block->SetPair(i, NicPartBlock::kNet, mac);
        block->SetPair(i, NicPartBlock::kIscsi, mac);
        TzraStorageMacs(block, i, mac);
      } else {
        const std::uint32_t n = stride == 2 ? (i >> 1) * 4 : (i / stride) * 8;
        const std::uint64_t mac = TzraMacPlus(base, n);
        block->SetPair(i, NicPartBlock::kNet, mac);
        // The iSCSI address: the lower word + 1, without a carry.
        block->SetPair(i, NicPartBlock::kIscsi, (mac & 0xFFFFFFFF00000000ULL) | static_cast<std::uint32_t>(mac + 1));
      }
    }
  }
  for (std::uint32_t i = 0; i < 8; ++i) {
    if (block->Pair(i, NicPartBlock::kFcoe) == 0) block->SetPair(i, NicPartBlock::kFcoe, block->Pair(i, NicPartBlock::kIscsi));
    const std::uint64_t fcoe = block->Pair(i, NicPartBlock::kFcoe);
    if (block->Pair(i, NicPartBlock::kWwpn) == 0) block->SetPair(i, NicPartBlock::kWwpn, WithUpperBits(fcoe, kPortNameBit));
    if (block->Pair(i, NicPartBlock::kWwnn) == 0) block->SetPair(i, NicPartBlock::kWwnn, WithUpperBits(fcoe, kNodeNameBit));
  }
  return VYKMAPI_OK;
}

std::uint32_t InitializeNicPartBlock(AdapterRecord* rec, NicPartBlock* block) {
  int first = 8;
  bool addressed = false;
  bool duplicate = false;
  for (std::uint32_t i = 0; i < 8; ++i) {
    if (first == 8 && (block->FuncWord(i, NicPartBlock::kCfg) & 0x7F) != 0) first = static_cast<int>(i);
    const std::uint32_t upper = block->FuncWord(i, NicPartBlock::kNet);
    const std::uint32_t lower = block->FuncWord(i, NicPartBlock::kNet + 4);
    if (upper == 0 || lower == 0) continue;
    addressed = true;
    for (std::uint32_t k = 0; k < i; ++k) {
      if (block->Pair(k, NicPartBlock::kNet) == block->Pair(i, NicPartBlock::kNet)) duplicate = true;
    }
  }
  MapiDebugPrint(kLogInfo, "InitializeNicPartBlock() pf %d\n", first);
  if (first == 8 || !addressed || duplicate) {
    *block = NicPartBlock{};
    if (std::uint32_t s = InitializeNicPartCfg(rec, block)) {
      MapiDebugPrint(kLogError, "InitializeNicPartBlock() InitializeNicPartCfg() failed %u\r\n", s);
      return s;
    }
    return VYKMAPI_OK;
  }
  bool any = false;
  for (std::uint32_t i = 0; i < 8; ++i) any = any || block->FuncWord(i, NicPartBlock::kPfAlloc) != 0;
  if (!any) {
    const bool hoxa = (rec->chip_rev_id >> 16) == skelder::product::kHoxaChipNumber;
    for (std::uint32_t i = 0; i < 8; ++i) {
      const bool gets = !hoxa || i == 0 || i == 1 || i == 4 || i == 5;
      block->SetFuncWord(i, NicPartBlock::kPfAlloc, gets ? kDefaultVfs : 0);
    }
  }
  return VYKMAPI_OK;
}
