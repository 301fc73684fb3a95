#include "cli/modes/qinq/qinq_staged_file.h"

#include <algorithm>
#include <cstring>

#include "cli/cmd_status.h"
#include "cli/modes/kit/decimal_word.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli::qinq {
namespace {

constexpr const char* kOwner = "AdapterQinQCmdsProcessor";

constexpr kit::WordValue kModeWords[] = {{kNormal, "Normal"}, {kFiltering, "Filtering"}, {kQinQ, "QinQ"}};

// A port's VLAN mode: staged as its number and read back as any number's low 8 bits (the adapter
// refuses a mode above 2 when the table is written); typed as one of the three mode words.
class VlanModeConverter : public kit::DecimalConverter {
 public:
  constexpr VlanModeConverter() : kit::DecimalConverter(kit::DecimalRules{}) {}
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override {
    const kit::WordValue* row = kit::FindWord(kModeWords, word);
    if (row == nullptr) return false;
    kit::SetFieldNumber(field, row->value);
    return true;
  }
};

// The pool bitmap of a function entry's 128 words, as the record holds them (host order).
VlanBitmap BitmapOfWords(std::span<const std::uint8_t> words) {
  VlanBitmap bitmap{};
  for (std::size_t k = 0; k * 4 + 4 <= words.size() && k * 4 < bitmap.size(); ++k) {
    std::uint32_t word = 0;
    std::memcpy(&word, words.data() + 4 * k, sizeof word);
    for (std::size_t b = 0; b < 4; ++b) bitmap[4 * k + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  return bitmap;
}

void StoreBitmap(std::span<std::uint8_t> words, const VlanBitmap& bitmap) {
  for (std::size_t k = 0; k * 4 + 4 <= words.size() && k * 4 < bitmap.size(); ++k) {
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4; ++b) word |= std::uint32_t{bitmap[4 * k + b]} << (8 * b);
    std::memcpy(words.data() + 4 * k, &word, sizeof word);
  }
}

// A function's pool: its pool text without the final ","; read back through the bitmap reader,
// which refuses an id above 4094 or a bad range (the field then keeps its value).
class PoolConverter : public kit::ValueConverter {
 public:
  std::string Text(std::span<const std::uint8_t> field) const override { return VlanPoolText(BitmapOfWords(field)); }
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override {
    VlanBitmap pool{};
    if (AsciiToVlanBmap(pool, text) != kCmdSuccess) return false;
    StoreBitmap(field, pool);
    return true;
  }
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override { return Read(word, field); }
};

const kit::DecimalConverter kFlags({.signedText = true});
const VlanModeConverter kMode;
const kit::DecimalConverter kVlanId({.readBits = 16, .limit = kMaxVlanId});
const kit::DecimalConverter kPriority({.readBits = 8, .limit = 7});
const PoolConverter kPool;

std::string FunctionKey(std::uint32_t function, const char* what) {
  return "QinQ_Func_" + std::to_string(function) + "_" + what;
}

}  // namespace

std::string PortModeKey(std::uint32_t port) { return "QinQ_Port_" + std::to_string(port) + "_VLAN_Mode"; }
std::string VlanIdKey(std::uint32_t function) { return FunctionKey(function, "VLAN_ID"); }
std::string PoolKey(std::uint32_t function) { return FunctionKey(function, "VLAN_Pool"); }
std::string PriorityKey(std::uint32_t function) { return FunctionKey(function, "VLAN_Priority"); }

bool IsPoolKey(std::string_view key) {
  constexpr std::string_view kHead = "qinq_func_";
  constexpr std::string_view kTail = "_vlan_pool";
  if (key.size() <= kHead.size() + kTail.size()) return false;
  std::string lower(key);
  objects::MakeLower(lower);
  const std::string_view text = lower;
  const std::string_view digits = text.substr(kHead.size(), text.size() - kHead.size() - kTail.size());
  return text.starts_with(kHead) && text.ends_with(kTail) &&
         std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::uint32_t> FunctionsOfPort(std::uint32_t port, std::uint32_t ports, bool multiFunction) {
  if (!multiFunction) return {port};
  std::vector<std::uint32_t> functions;
  if (ports == 0) return functions;
  for (std::uint32_t f = port; f < kFunctions; f += ports) functions.push_back(f);
  return functions;
}

VlanBitmap FunctionPool(const VLAN_TABLE_FUNC& function) {
  return BitmapOfWords({reinterpret_cast<const std::uint8_t*>(function.vlan_bitmap), sizeof function.vlan_bitmap});
}

void SetFunctionPool(VLAN_TABLE_FUNC& function, const VlanBitmap& pool) { StoreBitmap(kit::FieldBytes(function.vlan_bitmap), pool); }

kit::KeyTable<VLAN_TABLE> QinQKeys(std::uint8_t ports) {
  kit::KeyTable<VLAN_TABLE> keys;
  keys.push_back({kFlagsKey, &kFlags, [](VLAN_TABLE& t) { return kit::FieldBytes(t.reserved); }, false});
  const std::uint32_t n = ports < kTablePorts ? ports : kTablePorts;
  for (std::uint32_t p = 0; p < n; ++p) {
    keys.push_back({PortModeKey(p), &kMode, [p](VLAN_TABLE& t) { return kit::FieldBytes(t.port[p].vlan_mode); }});
  }
  for (std::uint32_t f = 0; f < kFunctions; ++f) {
    keys.push_back({VlanIdKey(f), &kVlanId, [f](VLAN_TABLE& t) { return kit::FieldBytes(t.func[f].pvid); }});
    keys.push_back({PriorityKey(f), &kPriority, [f](VLAN_TABLE& t) { return kit::FieldBytes(t.func[f].pcp); }});
    keys.push_back({PoolKey(f), &kPool, [f](VLAN_TABLE& t) { return kit::FieldBytes(t.func[f].vlan_bitmap); }});
  }
  return keys;
}

std::uint32_t ReadQinQFile(const kit::StagedLines& lines, std::uint8_t ports, VLAN_TABLE& table) {
  TraceLevel(kTraceInformation, "%s::ReadQinQFile: Entered", kOwner);
  for (const kit::KeyRow<VLAN_TABLE>& row : QinQKeys(ports)) {
    if (!row.readBack) continue;
    const std::optional<std::string> text = lines.Value(row.key);
    if (!text) continue;
    if (!row.converter->Read(*text, row.field(table)) && row.converter == &kPool) {
      TraceLevel(kTraceDebug, "%s::ReadQinQFile: out of range", kOwner);
      return kCmdInvalidParam;
    }
  }
  TraceLevel(kTraceInformation, "%s::ReadQinQFile: Exiting", kOwner);
  return kCmdSuccess;
}

std::optional<VlanMode> TypedVlanMode(std::string_view word) {
  std::uint8_t mode = 0;
  if (!kMode.Parse(word, kit::FieldBytes(mode))) return std::nullopt;
  return static_cast<VlanMode>(mode);
}

std::optional<std::uint16_t> TypedVlanId(std::string_view word) {
  std::uint16_t id = 0;
  if (!kVlanId.Parse(word, kit::FieldBytes(id))) return std::nullopt;
  return id;
}

std::optional<std::uint8_t> TypedPriority(std::string_view word) {
  std::uint8_t priority = 0;
  if (!kPriority.Parse(word, kit::FieldBytes(priority))) return std::nullopt;
  return priority;
}

bool PoolTextFits(std::string_view text) {
  return text.size() <= kMaxStagedPoolText && text.find_first_of(std::string_view(" \t\r\n\v\f#\0", 8)) == std::string_view::npos;
}

std::optional<std::string> TypedPool(std::string_view word) {
  if (word.size() > kMaxStagedPoolText) return std::nullopt;
  std::string staged;
  std::size_t at = 0;
  while (at < word.size()) {
    if (at > 0) {
      // One separator between two items.
      if (word[at] != ',' && word[at] != ' ') return std::nullopt;
      staged += ',';
      ++at;
    }
    const std::size_t item = at;
    std::uint64_t first = 0;
    if (!kit::ReadDecimalDigits(word, at, kMaxVlanId, first) || first == 0) return std::nullopt;
    if (at < word.size() && word[at] == '-') {
      std::uint64_t last = 0;
      if (!kit::ReadDecimalDigits(word, ++at, kMaxVlanId, last) || last < first) return std::nullopt;
    }
    staged.append(word.substr(item, at - item));
  }
  return staged;
}

LivePools UnstagedPools(const VLAN_TABLE& table) {
  LivePools pools;
  for (std::uint32_t f = 0; f < kFunctions; ++f) {
    std::string text = VlanPoolText(FunctionPool(table.func[f]));
    if (!PoolTextFits(text)) pools.emplace(f, std::move(text));
  }
  return pools;
}

std::optional<std::string> StagedPool(const kit::StagedLines& lines, std::uint32_t function, const LivePools& live) {
  if (std::optional<std::string> staged = lines.Value(PoolKey(function))) return staged;
  const auto kept = live.find(function);
  if (kept == live.end()) return std::nullopt;
  return kept->second;
}

}  // namespace skelder::cli::qinq
