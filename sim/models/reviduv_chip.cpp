// The current-family chip memory (reviduv_chip.h). A process lays the memory out once per
// adapter and boot (the "chip.boot" setting counts reboots) and answers reads from it.

#include "sim/models/reviduv_chip.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/bytes.h"
#include "sim/flash_format.h"

namespace skelder::sim::reviduv {
namespace {

constexpr const char* kLiveImage = "live_cfg1.bin";
constexpr const char* kFlashImage = "nvm.bin";
constexpr const char* kBootKey = "chip.boot";
constexpr const char* kPhyUpgradeKey = "chip.phy_upgrade";

struct Region {
  std::uint32_t base;
  std::vector<std::uint8_t> bytes;
};

struct ChipMemory {
  nlohmann::json boot;
  // The store and stamp the boot count was last read at: while they stay, it was not changed.
  const StateStore* checked_in = nullptr;
  StateStore::Stamp checked_at;
  std::vector<Region> regions;
  std::uint32_t flash_size_code = 0;
};

std::uint32_t Descriptor(std::uint32_t offset, std::uint32_t element_bytes) {
  return ((element_bytes / 4) << 16) | (offset / 4);
}

// The link status word a port's link gives: bit 0 up, bits 1 to 4 the speed code, bit 5
// auto-negotiation.
std::uint32_t LinkStatus(const Port& port) {
  struct SpeedCode {
    std::uint32_t mbps;
    std::uint32_t code;
  };
  constexpr SpeedCode kCodes[] = {{1000, 2}, {10000, 6}, {20000, 8}, {40000, 10}, {50000, 12}, {100000, 14}, {25000, 16}};
  const Link& link = port.link;
  std::uint32_t word = link.up ? 1 : 0;
  for (const SpeedCode& c : kCodes) {
    if (c.mbps == link.speed_mbps) word |= c.code;
  }
  if (link.autoneg) word |= 0x20;
  return word;
}

const Function* FunctionNumbered(const Adapter& a, std::uint32_t number) {
  for (const Port& p : a.ports) {
    for (const Function& f : p.functions) {
      if (f.number == number) return &f;
    }
  }
  return nullptr;
}

void PutWords(std::vector<std::uint8_t>& block, const std::map<std::uint32_t, std::uint32_t>& words) {
  for (const auto& [offset, value] : words) {
    if (offset + 4 <= block.size()) PutU32(block.data(), offset, value);
  }
}

void AddPublicArea(const Adapter& a, ChipMemory& m) {
  const PublicAreaDescription& p = a.current->chip.public_area;
  Region header{0xE00000 | kPublicPointer, std::vector<std::uint8_t>(28, 0)};
  PutU32(header.bytes.data(), 0, p.first_word);
  PutU32(header.bytes.data(), 12, Descriptor(kGlobalSection, p.global_bytes));
  PutU32(header.bytes.data(), 16, Descriptor(kPathSection, p.path_bytes));
  PutU32(header.bytes.data(), 20, Descriptor(kPortSection, p.port_bytes));
  PutU32(header.bytes.data(), 24, Descriptor(kFunctionSection, p.function_bytes));
  m.regions.push_back(std::move(header));

  std::vector<std::uint8_t> global(p.global_bytes, 0);
  std::map<std::uint32_t, std::uint32_t> global_words = {{0, 1}, {4, static_cast<std::uint32_t>(a.ports.size())}};
  for (const auto& [offset, value] : p.global) global_words[offset] = value;
  PutWords(global, global_words);
  m.regions.push_back({kSectionArea + kGlobalSection, std::move(global)});
  m.regions.push_back({kSectionArea + kPathSection, std::vector<std::uint8_t>(p.path_bytes, 0)});

  std::vector<std::uint8_t> ports(std::size_t{p.port_bytes} * 4, 0);
  for (std::uint32_t i = 0; i < 4; ++i) {
    std::vector<std::uint8_t> block(p.port_bytes, 0);
    std::map<std::uint32_t, std::uint32_t> words;
    if (i < a.ports.size()) words[4] = LinkStatus(a.ports[i]);
    if (const PublicBlock* b = p.Port(i)) {
      for (const auto& [offset, value] : b->words) words[offset] = value;
    }
    PutWords(block, words);
    std::copy(block.begin(), block.end(), ports.begin() + std::size_t{p.port_bytes} * i);
  }
  m.regions.push_back({kSectionArea + kPortSection, std::move(ports)});

  std::vector<std::uint8_t> functions(std::size_t{p.function_bytes} * 16, 0);
  for (std::uint32_t i = 0; i < 16; ++i) {
    std::vector<std::uint8_t> block(p.function_bytes, 0);
    std::map<std::uint32_t, std::uint32_t> words;
    if (const Function* f = FunctionNumbered(a, i)) {
      words[48] = NvmMacUpper(f->mac.data());
      words[52] = NvmMacLower(f->mac.data());
    }
    if (const PublicBlock* b = p.Function(i)) {
      for (const auto& [offset, value] : b->words) words[offset] = value;
    }
    PutWords(block, words);
    std::copy(block.begin(), block.end(), functions.begin() + std::size_t{p.function_bytes} * i);
  }
  m.regions.push_back({kSectionArea + kFunctionSection, std::move(functions)});
}

std::uint32_t FlashSizeCode(SimContext& ctx, const Adapter& a) {
  std::optional<std::size_t> size = ctx.state.ImageSize(a.name, kFlashImage);
  std::uint32_t code = 0;
  while (size && code < 7 && (std::size_t{1} << (code + 18)) <= *size) ++code;
  return code;
}

ChipMemory LayOut(SimContext& ctx, const Adapter& a, nlohmann::json boot) {
  ChipMemory m;
  m.boot = std::move(boot);
  m.flash_size_code = FlashSizeCode(ctx, a);
  if (a.current->chip.public_area.present) AddPublicArea(a, m);
  Region cfg{kCfgPointer, std::vector<std::uint8_t>(8 + kNvmCfg1Size, 0)};
  PutU32(cfg.bytes.data(), 4, kCfg1Offset);
  ctx.state.ReadImage(a.name, kLiveImage, 0, {cfg.bytes.data() + 8, kNvmCfg1Size});
  m.regions.push_back(std::move(cfg));
  return m;
}

// By host folder, then adapter name; found without building either key, and the one found
// last (reads come in runs on one adapter) without a search. A laid-out memory is never changed
// (a new boot replaces it), so a reader may hold it without the lock.
using ChipSlot = std::shared_ptr<ChipMemory>;
struct LastChip {
  std::string root;
  std::string name;
  ChipSlot* slot = nullptr;
};
std::mutex g_mutex;
std::map<std::string, std::map<std::string, ChipSlot, std::less<>>, std::less<>> g_chips;
LastChip g_last;

ChipSlot* FindChip(const std::string& root, const std::string& name) {
  if (g_last.slot != nullptr && g_last.name == name && g_last.root == root) return g_last.slot;
  auto host = g_chips.find(root);
  if (host == g_chips.end()) return nullptr;
  auto it = host->second.find(name);
  if (it == host->second.end()) return nullptr;
  g_last = {root, name, &it->second};
  return &it->second;
}

// The memory this thread read last, with the store, stamp and adapter it was checked for: while
// all three stay, no boot count changed and the memory is still the adapter's.
struct RecentChip {
  const StateStore* store = nullptr;
  StateStore::Stamp stamp;
  std::uint64_t adapter = 0;
  std::shared_ptr<const ChipMemory> memory;
};

// The adapter's memory as of `now`, laid out anew when its boot count changed.
std::shared_ptr<const ChipMemory> CheckedChip(SimContext& ctx, const Adapter& a, const StateStore::Stamp& now) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ChipSlot* slot = FindChip(ctx.host.root, a.name);
  ChipMemory* found = slot != nullptr ? slot->get() : nullptr;
  if (found == nullptr || found->checked_in != &ctx.state || found->checked_at != now) {
    nlohmann::json boot = ctx.state.Get(a.name, kBootKey);
    if (found == nullptr || found->boot != boot) {
      auto laid_out = std::make_shared<ChipMemory>(LayOut(ctx, a, boot));
      if (slot == nullptr) slot = &g_chips[ctx.host.root][a.name];
      *slot = std::move(laid_out);
      found = slot->get();
    }
    found->checked_in = &ctx.state;
    found->checked_at = now;
  }
  return *slot;
}

// The global word 10 after an external-PHY upload: 1 while reads remain, then the result.
bool PhyUpgradeWord(SimContext& ctx, const Adapter& a, std::uint32_t* value) {
  nlohmann::json state = ctx.state.Get(a.name, kPhyUpgradeKey);
  if (!state.is_object()) return false;
  std::uint32_t left = state.value("left", 0u);
  if (left == 0) {
    *value = state.value("result", 3u);
    return true;
  }
  state["left"] = left - 1;
  ctx.state.Set(a.name, kPhyUpgradeKey, state);
  *value = 1;
  return true;
}

// The FEC counter and lane registers the description gives (reviduv_chip.h).
bool CounterWord(const ChipDescription& chip, std::uint32_t address, std::uint32_t* value) {
  constexpr std::uint32_t kLkaFireCode[2][4] = {{0x8000A8, 0x8000B8, 0x8000C0, 0x8000C4},
                                                {0x8000C8, 0x8000D8, 0x8000E0, 0x8000E4}};
  constexpr std::uint32_t kLkaReedSolomon[2][4] = {{0x801408, 0x801808, 0x801C08, 0x802008},
                                                   {0x801410, 0x801810, 0x801C10, 0x802010}};
  for (const FecCounterDescription& f : chip.fec) {
    const std::uint32_t lkp = kLkpFecBase + kLkpFecPortStride * f.port;
    for (std::uint32_t k = 0; k < 4; ++k) {
      if (address == lkp + 4 * k) return *value = f.corrected[k], true;
      if (address == lkp + 16 + 4 * k) return *value = f.uncorrected[k], true;
    }
    if (address == kLkaFireCode[0][f.port]) return *value = f.corrected[0], true;
    if (address == kLkaFireCode[1][f.port]) return *value = f.uncorrected[0], true;
    if (address == kLkaReedSolomon[0][f.port]) return *value = f.corrected[1], true;
    if (address == kLkaReedSolomon[1][f.port]) return *value = f.uncorrected[1], true;
  }
  for (const LaneDescription& l : chip.lanes) {
    if (address == l.lane * kLaneStride + kLaneAutoneg) return *value = l.autoneg, true;
    if (address == l.lane * kLaneStride + kLaneForced) return *value = l.forced, true;
  }
  return false;
}

}  // namespace

bool ChipWord(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t* value) {
  const Adapter& a = *fn.adapter;
  switch (address) {
    case 0x8C20: *value = a.current->chip.public_area.present ? kPublicPointer : 0; return true;
    case 0x8C80: *value = kCfgPointer; return true;
    case 0x9760:
    case 0x9778: *value = 0; return true;
    default: break;
  }
  if (CounterWord(a.current->chip, address, value)) return true;
  const bool global_word10 = address == kSectionArea + kGlobalSection + kPhyUpgradeStatusOffset;
  if (global_word10 && a.current->chip.public_area.global_bytes > kPhyUpgradeStatusOffset &&
      a.current->chip.public_area.present && PhyUpgradeWord(ctx, a, value)) {
    return true;
  }
  const StateStore::Stamp now = ctx.state.CurrentStamp();
  thread_local RecentChip recent;
  // An adapter of a host never indexed has no serial of its own and is checked every time.
  if (a.serial == 0 || recent.memory == nullptr || recent.store != &ctx.state || recent.stamp != now ||
      recent.adapter != a.serial) {
    recent = {&ctx.state, now, a.serial, CheckedChip(ctx, a, now)};
  }
  const ChipMemory& m = *recent.memory;
  if (address == 0xE0642C) {
    *value = m.flash_size_code;
    return true;
  }
  for (const Region& r : m.regions) {
    if (address >= r.base && address - r.base + 4 <= r.bytes.size()) {
      *value = GetU32(r.bytes.data(), address - r.base);
      return true;
    }
  }
  return false;
}

bool StartPhyUpgrade(SimContext& ctx, const Adapter& adapter) {
  const PhyUpgradeDescription& described = adapter.current->chip.phy_upgrade;
  return ctx.state.Set(adapter.name, kPhyUpgradeKey,
                       nlohmann::json::object({{"left", described.in_progress_reads}, {"result", described.result}}));
}

bool RebootAdapter(SimContext& ctx, const Adapter& adapter) {
  std::vector<std::uint8_t> image(ctx.state.ImageSize(adapter.name, kFlashImage).value_or(0));
  if (!image.empty() && !ctx.state.ReadImage(adapter.name, kFlashImage, 0, image)) return false;
  std::vector<std::uint8_t> cfg = flash::Cfg1Of(image);
  if (!ctx.state.WriteImage(adapter.name, kLiveImage, 0, cfg)) return false;
  nlohmann::json boot = ctx.state.Get(adapter.name, kBootKey);
  return ctx.state.Set(adapter.name, kBootKey, (boot.is_number_unsigned() ? boot.get<std::uint64_t>() : 0) + 1);
}

}  // namespace skelder::sim::reviduv
