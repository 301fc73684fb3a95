/*
 * Reads the "chip" object into a ChipDescription: the firmware's public area, the live
 * configuration, error counters, lane registers and the PHY upgrade state. ParseChip drives the
 * work and ParsePublic handles the public area, where named keys and raw "words" end up in the
 * same maps from byte offset to value. The section sizes are settled before any block is read,
 * because they bound the raw offsets. Port and Function later look up the blocks stored here.
 */
#include "sim/description/current_chip.h"

#include <array>
#include <limits>
#include <span>
#include <string>

#include "sim/description/reader.h"

namespace skelder::sim {
namespace {

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Named words of the public blocks: {name, byte offset}.
struct WordName {
  const char* name;
  std::uint32_t offset;
};
// Offsets count bytes, not words: word 5 of the global block is 20 here and word 10 is 40.
constexpr WordName kGlobalWords[] = {
    {"max_paths", 0},    {"max_ports", 4}, {"temperature", 20}, {"mfw_version", 24},
    {"running_bundle", 28}, {"phy_upgrade_status", 40},
};
constexpr WordName kPortWords[] = {
    {"link_status", 4}, {"ext_phy_version", 12}, {"link_flap", 0x214}, {"link_changes", 0x218}, {"transceiver", 0x598},
};
constexpr WordName kFunctionWords[] = {{"flags", 40}};

// The largest element of each section, so that the sections keep to their own places.
constexpr std::uint32_t kMaxGlobalBytes = 0x100;
constexpr std::uint32_t kMaxPathBytes = 0x100;
// ReadWords also uses this as the ceiling for raw offsets in blocks of all kinds, so it must stay
// the largest of the four limits.
constexpr std::uint32_t kMaxPortBytes = 0x1000;
constexpr std::uint32_t kMaxFunctionBytes = 0x100;

// Named keys go in first and raw "words" second, so a raw entry replaces a named one at the same
// offset. For a function, "flags": 1 with "words": {"0x28": 2} stores 2 at offset 40.
void ReadWords(ObjectReader& r, std::span<const WordName> names, std::uint32_t block_bytes,
               std::map<std::uint32_t, std::uint32_t>* words) {
  for (const WordName& n : names) {
    if (r.Has(n.name)) (*words)[n.offset] = r.U32(n.name);
  }
  std::optional<ObjectReader> raw = r.Object("words");
  if (!raw) return;
  const Document* value = r.Value("words");
  for (auto it = value->begin(); it != value->end(); ++it) {
    const std::string path = raw->PathOf(it.key());
    auto offset = static_cast<std::uint32_t>(ReadUnsigned(Document(it.key()), path, kMaxPortBytes));
    // ReadUnsigned has capped the offset at 0x1000, so adding 4 cannot wrap. In a 56-byte block 52
    // is the last offset accepted: 56 would end at 60, and 50 is not a multiple of 4.
    if (offset % 4 != 0 || offset + 4 > block_bytes) {
      throw DescriptionError(path, "is not a word offset inside the block (a multiple of 4 below its size)");
    }
    (*words)[offset] = static_cast<std::uint32_t>(ReadUnsigned(*it, path, std::numeric_limits<std::uint32_t>::max()));
  }
}

// Reads a list of numbered blocks and appends them to `out`. `count` is the exclusive limit for
// the block number, not the length of the list, and blocks may come in any order.
void ReadBlocks(ObjectReader& r, const char* key, const char* index_key, std::uint32_t count,
                std::span<const WordName> names, std::uint32_t block_bytes, std::vector<PublicBlock>* out) {
  const Document* list = r.Array(key);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], Index(r.PathOf(key), i));
    PublicBlock b;
    b.index = item.U32(index_key);
    if (b.index >= count) item.Fail(index_key, "must be below " + std::to_string(count));
    // Refusing a repeated number keeps Port and Function unambiguous, since they return the first
    // match. The scan stays short: distinct numbers below `count` allow at most 4 ports or 16
    // functions.
    for (const PublicBlock& other : *out) {
      if (other.index == b.index) item.Fail(index_key, "is listed twice");
    }
    ReadWords(item, names, block_bytes, &b.words);
    if (const Document* mac = item.Value("mac")) {
      std::array<std::uint8_t, 6> m = ReadMac(*mac, item.PathOf("mac"));
      // Words 12 and 13 of the block. They are stored after ReadWords, so "mac" wins over raw
      // words at offsets 48 and 52.
      b.words[48] = NvmMacUpper(m.data());
      b.words[52] = NvmMacLower(m.data());
    }
    item.Finish();
    out->push_back(std::move(b));
  }
}

// The fallback passes through the same check as a given size. Zero is accepted, and then ReadWords
// refuses any raw offset for that section.
std::uint32_t ElementBytes(ObjectReader& r, const char* key, std::uint32_t fallback, std::uint32_t max) {
  std::uint32_t n = r.U32(key, fallback);
  if (n % 4 != 0 || n > max) r.Fail(key, "must be a multiple of 4 up to " + std::to_string(max));
  return n;
}

void ParsePublic(ObjectReader& r, PublicAreaDescription* p) {
  p->present = r.Bool("present", true);
  p->first_word = r.U32("first_word", 0);
  // Must stay ahead of the sections below, which pass these sizes to ReadWords as limits. With
  // "port": 600, a raw port offset of 600 is refused although the default of 3208 would admit it.
  if (std::optional<ObjectReader> sizes = r.Object("element_bytes")) {
    p->global_bytes = ElementBytes(*sizes, "global", p->global_bytes, kMaxGlobalBytes);
    p->path_bytes = ElementBytes(*sizes, "path", p->path_bytes, kMaxPathBytes);
    p->port_bytes = ElementBytes(*sizes, "port", p->port_bytes, kMaxPortBytes);
    p->function_bytes = ElementBytes(*sizes, "function", p->function_bytes, kMaxFunctionBytes);
    sizes->Finish();
  }
  if (std::optional<ObjectReader> global = r.Object("global")) {
    ReadWords(*global, kGlobalWords, p->global_bytes, &p->global);
    global->Finish();
  }
  ReadBlocks(r, "ports", "port", 4, kPortWords, p->port_bytes, &p->ports);
  ReadBlocks(r, "functions", "function", 16, kFunctionWords, p->function_bytes, &p->functions);
  r.Finish();
}

}  // namespace

// The result points into `ports`, so it is valid until that vector changes. Null means the
// description lists no block for this port, which is no error.
const PublicBlock* PublicAreaDescription::Port(std::uint32_t index) const {
  for (const PublicBlock& b : ports) {
    if (b.index == index) return &b;
  }
  return nullptr;
}

const PublicBlock* PublicAreaDescription::Function(std::uint32_t index) const {
  for (const PublicBlock& b : functions) {
    if (b.index == index) return &b;
  }
  return nullptr;
}

void ParseChip(ObjectReader& parent, ChipDescription* chip) {
  std::optional<ObjectReader> r = parent.Object("chip");
  if (!r) return;
  if (std::optional<ObjectReader> p = r->Object("public")) ParsePublic(*p, &chip->public_area);
  if (std::optional<ObjectReader> live = r->Object("live_cfg1")) ParseNvmCfg1(*live, &chip->live_cfg1);
  if (const Document* list = r->Array("fec")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      ObjectReader item((*list)[i], Index(r->PathOf("fec"), i));
      FecCounterDescription f;
      f.port = item.U32("port");
      if (f.port >= 4) item.Fail("port", "must be below 4");
      for (const char* kind : {"corrected", "uncorrected"}) {
        const Document* values = item.Array(kind);
        if (values == nullptr) continue;
        // The arrays have four fixed slots, so the length is checked before anything is written. A
        // shorter list is fine: [7] gives 7, 0, 0, 0, because the record starts zeroed.
        if (values->size() > 4) item.Fail(kind, "holds at most four counters");
        // The first letter is enough to tell the two names in the loop apart; another kind would
        // need a real comparison.
        std::uint32_t* out = kind[0] == 'c' ? f.corrected : f.uncorrected;
        for (std::size_t k = 0; k < values->size(); ++k) {
          out[k] = static_cast<std::uint32_t>(
              ReadUnsigned((*values)[k], Index(item.PathOf(kind), k), std::numeric_limits<std::uint32_t>::max()));
        }
      }
      item.Finish();
      chip->fec.push_back(f);
    }
  }
  if (const Document* list = r->Array("lanes")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      ObjectReader item((*list)[i], Index(r->PathOf("lanes"), i));
      LaneDescription l;
      l.lane = item.U32("lane");
      if (l.lane >= 4) item.Fail("lane", "must be below 4");
      l.autoneg = item.U32("autoneg", 0);
      l.forced = item.U32("forced", 0);
      item.Finish();
      chip->lanes.push_back(l);
    }
  }
  if (std::optional<ObjectReader> phy = r->Object("phy_upgrade")) {
    // These fallbacks repeat the struct's initial values, so an empty "phy_upgrade" object means
    // the same as none. Change both together.
    chip->phy_upgrade.in_progress_reads = phy->U32("in_progress_reads", 0);
    chip->phy_upgrade.result = phy->U32("result", 3);
    phy->Finish();
  }
  r->Finish();
}

}  // namespace skelder::sim
