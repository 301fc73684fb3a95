/*
 * Turns the description's object for the configuration image into a list of bit writes, and that
 * list into the image's bytes. ParseNvmCfg1 takes the named fields of the whole image, then the
 * ports, the functions and the raw words, and appends what it finds to `writes`. NvmCfg1Bytes
 * later replays the list over zeros in the same order. Where two writes cover the same bits the
 * later one holds, so the order of the table's rows and of the parsing steps is part of the
 * result.
 */
#include "sim/description/nvm_cfg1.h"

#include <limits>
#include <string>

#include "sim/bytes.h"
#include "sim/description/reader.h"

namespace skelder::sim {
namespace {

// Where a field lies: in the whole image, in port p's area (offset + 600p) or in function i's
// area (offset + 80i); offsets are those of port 0 and function 0.
enum class Area { kImage, kPort, kFunction };

// A row describes bits of one 32-bit word, so `shift` plus `width` must not exceed 32.
struct FieldRow {
  Area area;
  const char* name;
  std::uint32_t offset;
  std::uint8_t shift;
  std::uint8_t width;
};

// A row for a whole word stands before the rows for parts of it: "link" sets all of word 584, then
// "driver_speed" or "fec_forced" replaces its own bits. Placed after them, "link" would wipe them
// out.
constexpr FieldRow kNvmCfg1Fields[] = {
    {Area::kImage, "mf_mode", 0, 4, 8},
    {Area::kImage, "dcbx_mode", 0, 16, 4},
    {Area::kImage, "sriov", 0, 29, 1},
    {Area::kImage, "port_mode", 44, 0, 8},
    {Area::kImage, "wkb_lane_map_a", 48, 0, 32},
    {Area::kImage, "wkb_lane_map_b", 56, 0, 32},
    {Area::kImage, "mfg_kit_version", 108, 0, 32},
    {Area::kImage, "mfg_time", 112, 0, 32},
    {Area::kImage, "lane_map", 120, 10, 8},
    {Area::kImage, "bundle_version", 124, 0, 24},
    {Area::kImage, "capabilities", 136, 0, 5},
    {Area::kImage, "efi_version", 148, 0, 32},
    {Area::kImage, "removed_option_seq", 164, 0, 32},
    {Area::kPort, "flags", 568, 20, 4},
    {Area::kPort, "boot_wol", 576, 1, 1},
    {Area::kPort, "shutdown", 576, 2, 1},
    {Area::kPort, "speed_cap", 580, 0, 32},
    {Area::kPort, "link", 584, 0, 32},
    {Area::kPort, "driver_speed", 584, 0, 4},
    {Area::kPort, "flow_control", 584, 4, 3},
    {Area::kPort, "mfw_speed", 584, 7, 4},
    {Area::kPort, "fec_forced", 584, 17, 3},
    {Area::kPort, "fec_autoneg", 584, 20, 3},
    {Area::kPort, "vantix", 584, 23, 1},
    {Area::kPort, "phy_cfg", 588, 0, 32},
    {Area::kPort, "ext_phy", 596, 0, 32},
    {Area::kPort, "ext_speed_cap", 704, 16, 16},
    {Area::kFunction, "boot_protocol", 2980, 0, 3},
    {Area::kFunction, "personality", 2980, 19, 4},
    {Area::kFunction, "min_bw", 2980, 23, 8},
    {Area::kFunction, "vfs", 2984, 0, 7},
    {Area::kFunction, "max_bw", 2984, 18, 8},
    {Area::kFunction, "hidden", 2984, 26, 1},
    {Area::kFunction, "vlan", 3004, 0, 16},
    {Area::kFunction, "vlan_enabled", 3004, 16, 1},
    {Area::kFunction, "capabilities", 3004, 17, 8},
    {Area::kFunction, "rdma", 3008, 0, 2},
};

std::uint32_t ByteSwap(std::uint32_t v) { return __builtin_bswap32(v); }

// The key must be present, since the value is used unchecked. A one-bit field also takes true or
// false; otherwise the limit follows from the width, so 4 bits allow up to 15.
std::uint32_t FieldValue(ObjectReader& r, const FieldRow& row) {
  const Document* v = r.Value(row.name);
  if (v->is_boolean() && row.width == 1) return v->get<bool>() ? 1 : 0;
  const std::uint64_t max = row.width == 32 ? std::numeric_limits<std::uint32_t>::max() : (std::uint64_t{1} << row.width) - 1;
  return static_cast<std::uint32_t>(ReadUnsigned(*v, r.PathOf(row.name), max));
}

void Whole(NvmCfg1Content* cfg, std::uint32_t offset, std::uint32_t value) { cfg->writes.push_back({offset, 0, 32, value}); }

// The named fields of one area at `base` (0, 600p or 80i bytes further on).
void ReadFields(ObjectReader& r, Area area, std::uint32_t base, NvmCfg1Content* cfg) {
  for (const FieldRow& row : kNvmCfg1Fields) {
    // A field left out adds no write, so its bits keep what earlier writes gave them, or zero. For
    // port 1, "speed_cap" goes to 580 + 600 = 1180.
    if (row.area != area || !r.Has(row.name)) continue;
    cfg->writes.push_back({row.offset + base, row.shift, row.width, FieldValue(r, row)});
  }
}

void ReadMacAt(ObjectReader& r, const char* key, std::uint32_t upper_at, NvmCfg1Content* cfg) {
  const Document* v = r.Value(key);
  if (v == nullptr) return;
  std::array<std::uint8_t, 6> mac = ReadMac(*v, r.PathOf(key));
  // Both words are written whole. 00:0e:1e:a0:00:06 gives 0x0000000e here and 0x1ea00006 four
  // bytes on.
  Whole(cfg, upper_at, NvmMacUpper(mac.data()));
  Whole(cfg, upper_at + 4, NvmMacLower(mac.data()));
}

// A world-wide name: the first word holds the byte-swapped low half, the second the high half.
void ReadWwnAt(ObjectReader& r, const char* key, std::uint32_t at, NvmCfg1Content* cfg) {
  if (!r.Has(key)) return;
  std::uint64_t wwn = r.Unsigned(key, std::numeric_limits<std::uint64_t>::max(), 0);
  // 0x1122334455667788 gives 0x88776655, then 0x44332211, which lie in the little-endian image as
  // 55 66 77 88 11 22 33 44.
  Whole(cfg, at, ByteSwap(static_cast<std::uint32_t>(wwn)));
  Whole(cfg, at + 4, ByteSwap(static_cast<std::uint32_t>(wwn >> 32)));
}

// The number under `index_key` picks the area, not the place in the list, so entries may come in
// any order. If two name the same area, the later one wins where they overlap.
void ReadList(ObjectReader& r, const char* key, const char* index_key, std::uint32_t count,
              void (*each)(ObjectReader&, std::uint32_t, NvmCfg1Content*), NvmCfg1Content* cfg) {
  const Document* list = r.Array(key);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], r.PathOf(key) + "[" + std::to_string(i) + "]");
    std::uint32_t index = item.U32(index_key);
    // The bound keeps the writes inside the image: the last field of function 15 starts at 3008 +
    // 15 * 80 = 4208, below 4240.
    if (index >= count) item.Fail(index_key, "must be below " + std::to_string(count));
    each(item, index, cfg);
    item.Finish();
  }
}

void ReadPort(ObjectReader& r, std::uint32_t p, NvmCfg1Content* cfg) {
  ReadFields(r, Area::kPort, kNvmCfg1PortStride * p, cfg);
  ReadMacAt(r, "mac", 612 + kNvmCfg1PortStride * p, cfg);
}

void ReadFunction(ObjectReader& r, std::uint32_t i, NvmCfg1Content* cfg) {
  const std::uint32_t base = kNvmCfg1FunctionStride * i;
  ReadFields(r, Area::kFunction, base, cfg);
  ReadMacAt(r, "mac", kNvmCfg1FunctionBase + base, cfg);
  ReadWwnAt(r, "wwnn", 2988 + base, cfg);
  ReadWwnAt(r, "wwpn", 2996 + base, cfg);
}

}  // namespace

std::uint32_t NvmMacUpper(const std::uint8_t mac[6]) { return (std::uint32_t{mac[0]} << 8) | mac[1]; }

std::uint32_t NvmMacLower(const std::uint8_t mac[6]) {
  return (std::uint32_t{mac[2]} << 24) | (std::uint32_t{mac[3]} << 16) | (std::uint32_t{mac[4]} << 8) | mac[5];
}

void ParseNvmCfg1(ObjectReader& r, NvmCfg1Content* cfg) {
  cfg->present = true;
  ReadFields(r, Area::kImage, 0, cfg);
  ReadList(r, "ports", "port", 4, ReadPort, cfg);
  ReadList(r, "functions", "function", 16, ReadFunction, cfg);
  // Raw words come last so that they override named fields. This reader serves for the paths in
  // error messages; the entries are walked in the raw object because their keys are offsets.
  if (std::optional<ObjectReader> words = r.Object("words")) {
    const Document* raw = r.Value("words");
    for (auto it = raw->begin(); it != raw->end(); ++it) {
      const std::string path = words->PathOf(it.key());
      // The key is wrapped as a value so that it is read like other numbers: "0x30" is 48. The
      // limit of 4236 leaves room for a whole word.
      auto offset = static_cast<std::uint32_t>(ReadUnsigned(Document(it.key()), path, kNvmCfg1Size - 4));
      if (offset % 4 != 0) throw DescriptionError(path, "is not a word offset (a multiple of 4)");
      Whole(cfg, offset, static_cast<std::uint32_t>(ReadUnsigned(*it, path, std::numeric_limits<std::uint32_t>::max())));
    }
  }
  r.Finish();
}

std::vector<std::uint8_t> NvmCfg1Bytes(const NvmCfg1Content& cfg) {
  std::vector<std::uint8_t> bytes(kNvmCfg1Size, 0);
  for (const NvmCfg1Content::Write& w : cfg.writes) {
    // Width 32 is set apart because shifting a 32-bit value by 32 is undefined. "fec_autoneg" 3 (3
    // bits from 20) has mask 0x700000 and sets 0x300000, leaving the word's other bits alone.
    const std::uint32_t mask = w.width == 32 ? 0xFFFFFFFFu : ((1u << w.width) - 1) << w.shift;
    const std::uint32_t word = (GetU32(bytes.data(), w.offset) & ~mask) | ((w.value << w.shift) & mask);
    PutU32(bytes.data(), w.offset, word);
  }
  return bytes;
}

}  // namespace skelder::sim
