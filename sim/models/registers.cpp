/*
 * Resolves register reads through layers and sends writes through hooks. ReadRegister takes the
 * first layer that knows the address: a stored write, the described word, the family's chip model,
 * then a built-in identity value; otherwise it answers 0 and notes the address in the journal.
 * WriteRegister lets hooks alter or drop a value before it is stored, and a stored value then
 * hides the lower layers. Values are stored under the adapter's name, so its functions share them.
 * Image writes go the other way round: data is stored first and hooks run afterwards.
 */
#include "sim/models/registers.h"

#include "sim/journal.h"
#include "sim/models/reviduv_chip.h"
#include "sim/models/tzra_chip.h"

namespace skelder::sim {
namespace {

// Builds identity registers from the PCI ids. *known tells a real 0, such as 0xA400 of the 10G
// family, from the 0 of an address nobody defines, which the caller journals.
std::uint32_t DefaultRegister(const Function& fn, std::uint32_t address, bool* known) {
  const Adapter& a = *fn.adapter;
  *known = true;
  switch (a.family) {
    case Family::kGigabit:
      // Device 0x1234 with revision 0x20 reads 0x12340200.
      if (address == 0x808) return (fn.device_id << 16) | ((a.ids.revision & 0xFF) << 4);
      break;
    case Family::kTenGig:
      if (address == 0xA400) return 0;
      if (address == 0xA404) return a.ids.revision & 0xFF;
      if (address == 0xA408) return fn.device_id;
      if (address == 0xA40C) return 0;
      break;
    case Family::kCurrent:
      if (address == 0x976C) return fn.device_id;
      // The revision is split over two registers: 0x21 reads 2 here and 1 at 0x9774.
      if (address == 0x9770) return (a.ids.revision >> 4) & 0xF;
      if (address == 0x9774) return a.ids.revision & 0xF;
      break;
    case Family::kOther:
      break;
  }
  *known = false;
  return 0;
}

// Null means the family has no described registers, so callers must check. The other families need
// their own part of the adapter to be present.
const RegisterMap* DescribedRegisters(const Adapter& a) {
  switch (a.family) {
    case Family::kGigabit: return &a.gigabit->registers;
    case Family::kTenGig: return &a.ten_gig->registers;
    case Family::kCurrent: return &a.current->registers;
    case Family::kOther: return nullptr;
  }
  return nullptr;
}

const RegisterMap* SelfClearingBits(const Adapter& a) {
  switch (a.family) {
    case Family::kGigabit: return &a.gigabit->self_clearing;
    case Family::kTenGig: return &a.ten_gig->self_clearing;
    case Family::kCurrent: return &a.current->self_clearing;
    case Family::kOther: return nullptr;
  }
  return nullptr;
}

// "register.0x" and the address in lower-case hexadecimal without leading zeros (the form
// StateStore::StoredRegister finds).
std::string RegisterKey(std::uint32_t address) {
  // Eight digits hold any 32-bit address. They are collected lowest first and appended in reverse,
  // so 0xA40C becomes "register.0xa40c"; the do-while gives address 0 its one digit.
  char digits[8];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[address & 0xF];
    address >>= 4;
  } while (address != 0);
  std::string key = "register.0x";
  while (n > 0) key += digits[--n];
  return key;
}

// The description's "self_clearing" bits read back 0 once written.
void ClearSelfClearingBits(RegisterWrite& w) {
  // Changes the pending value before WriteRegister stores it: with 0x8000 described as
  // self-clearing, writing 0x8001 keeps 0x0001.
  const RegisterMap* bits = SelfClearingBits(*w.fn.adapter);
  if (bits == nullptr) return;
  auto it = bits->words.find(w.address);
  if (it != bits->words.end()) w.value &= ~it->second;
}

// What the chips do on a register write, in order. A behaviour of one chip is one row.
constexpr RegisterHookRow kRegisterHooks[] = {
    {std::nullopt, 0, UINT32_MAX, ClearSelfClearingBits},
};

// What the chips do after an image write. Room: a firmware that rewrites its directory.
constexpr std::span<const ImageHookRow> kImageHooks{};

// Chip memory a family's model lays out beyond the register words (its defaults come after).
struct ChipModelRow {
  Family family;
  // Returns false for an address the model does not lay out, and the read goes on to the defaults.
  bool (*word)(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t* value);
};
constexpr ChipModelRow kChipModels[] = {
    {Family::kCurrent, reviduv::ChipWord},
    {Family::kTenGig, tzra::ChipWord},
};

// A row without a family applies to all adapters.
bool Watches(const std::optional<Family>& family, const Adapter& a) { return !family || *family == a.family; }

std::span<const RegisterHookRow> g_extra_register_hooks;
std::span<const ImageHookRow> g_extra_image_hooks;

}  // namespace

// Replaces the previous extra hooks; empty spans remove them. Only the spans are kept, so the
// caller's rows must outlive every write made while they are set.
void SetExtraWriteHooksForTesting(std::span<const RegisterHookRow> registers, std::span<const ImageHookRow> images) {
  g_extra_register_hooks = registers;
  g_extra_image_hooks = images;
}

bool ReadRegister(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t* value) {
  // Must come first, or a described word would hide what was written to the same address.
  if (ctx.state.StoredRegister(fn.adapter->name, address, value)) return true;
  if (const RegisterMap* regs = DescribedRegisters(*fn.adapter)) {
    auto it = regs->words.find(address);
    if (it != regs->words.end()) {
      *value = it->second;
      return true;
    }
  }
  for (const ChipModelRow& row : kChipModels) {
    if (row.family == fn.adapter->family && row.word(ctx, fn, address, value)) return true;
  }
  bool known = false;
  *value = DefaultRegister(fn, address, &known);
  // Addresses the description does not list read as 0, as unused chip space does; a test can
  // demand that a routine reads none.
  if (!known) Journal().RecordUnlistedRegister(fn.adapter->name, address);
  return true;
}

// Stores the value as given, without running hooks; WriteRegister is the way in that applies them.
bool StoreRegister(SimContext& ctx, const Adapter& adapter, std::uint32_t address, std::uint32_t value) {
  return ctx.state.Set(adapter.name, RegisterKey(address), value);
}

bool WriteRegister(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t value) {
  RegisterWrite w{ctx, fn, address, value};
  // Built-in rows run before the extra ones, and each hook sees the value the earlier ones left.
  // Both ends of a row's range are included.
  for (std::span<const RegisterHookRow> table : {std::span<const RegisterHookRow>(kRegisterHooks), g_extra_register_hooks}) {
    for (const RegisterHookRow& row : table) {
      if (Watches(row.family, *fn.adapter) && address >= row.first && address <= row.last) row.hook(w);
    }
  }
  // A hook that clears keep drops the store, and the write still counts as successful.
  return !w.keep || StoreRegister(ctx, *fn.adapter, address, w.value);
}

bool WriteAdapterImage(SimContext& ctx, const Adapter& adapter, const std::string& image, std::size_t offset,
                       std::span<const std::uint8_t> data) {
  // Hooks run only after a successful write, so they find the new data already in the image; they
  // have no say in the result.
  if (!ctx.state.WriteImage(adapter.name, image, offset, data)) return false;
  ImageWrite w{ctx, adapter, image, offset, data};
  for (std::span<const ImageHookRow> table : {kImageHooks, g_extra_image_hooks}) {
    for (const ImageHookRow& row : table) {
      if (Watches(row.family, adapter) && image == row.image) row.hook(w);
    }
  }
  return true;
}

}  // namespace skelder::sim
