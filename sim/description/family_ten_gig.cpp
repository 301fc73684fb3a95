/*
 * Turns a 10G adapter's JSON object into a TenGigAdapter. ParseTenGigFamily makes the struct
 * inside the adapter, reads the plain keys itself and leaves external PHYs and chip paths to local
 * helpers, which open an ObjectReader for each list item. Two constant tables translate the names
 * of PHY kinds and failures into enum values, and a bit mask in the second ties each failure to
 * the kinds that can show it.
 */
#include "sim/description/family_ten_gig.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {
namespace {

// Words of a window of `size` bytes: offsets are word-aligned and inside it.
void ParseWindowWords(ObjectReader& r, const char* key, std::uint32_t size, RegisterMap* map) {
  // The map is filled first and its offsets checked afterwards. With a size of 556 the last offset
  // accepted is 552; 554 is refused as unaligned and 556 as outside.
  ParseRegisters(r, key, map);
  for (const auto& [offset, value] : map->words) {
    if (offset % 4 != 0 || offset >= size) r.Fail(key, "holds an offset that is not a word inside the area");
  }
}

// The position in the list is the path number. Paths beyond the end of a shorter list keep their
// defaults.
void ParsePaths(ObjectReader& r, std::array<TenGigPath, 2>* paths) {
  const Document* list = r.Array("paths");
  if (list == nullptr) return;
  if (list->size() > paths->size()) r.Fail("paths", "describes more than two paths");
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], r.PathOf("paths") + "[" + std::to_string(i) + "]");
    TenGigPath& p = (*paths)[i];
    p.shmem = item.U32("shmem", 0);
    ParseWindowWords(item, "words", kTenGigShmemWindow, &p.words);
    p.region2 = item.U32("region2", 0);
    ParseWindowWords(item, "region2_words", kTenGigRegion2Size, &p.region2_words);
    // Address 0 means the path has no second region, so words for it would have nowhere to lie.
    if (p.region2 == 0 && !p.region2_words.words.empty()) item.Fail("region2_words", "needs a \"region2\" address");
    item.Finish();
  }
}

constexpr struct {
  const char* name;
  ExtPhyKind kind;
} kExtPhyKinds[] = {
    {"sfx7101", ExtPhyKind::kSfx7101}, {"pzya", ExtPhyKind::kPzya}, {"pzyb", ExtPhyKind::kPzyb},
    {"spi_rom", ExtPhyKind::kSpiRom},
};

// Uses the enum value as a bit position: kSfx7101 gives 1, kPzya 2, kPzyb 4 and kSpiRom 8, so
// kEveryKind is 15. A new kind must be added to kEveryKind by hand.
constexpr unsigned Bit(ExtPhyKind k) { return 1u << static_cast<unsigned>(k); }
constexpr unsigned kEveryKind = Bit(ExtPhyKind::kSfx7101) | Bit(ExtPhyKind::kPzya) | Bit(ExtPhyKind::kPzyb) |
                                Bit(ExtPhyKind::kSpiRom);

// kNone has no entry: it is what a description keeps when "fails" is absent or empty.
constexpr struct {
  const char* name;
  ExtPhyFailure failure;
  unsigned kinds;
} kExtPhyFailures[] = {
    {"no_answer", ExtPhyFailure::kNoAnswer, kEveryKind},
    {"not_waiting", ExtPhyFailure::kNotWaiting, Bit(ExtPhyKind::kSfx7101)},
    {"rejected", ExtPhyFailure::kRejected, Bit(ExtPhyKind::kSfx7101)},
    {"version_mismatch", ExtPhyFailure::kVersionMismatch, Bit(ExtPhyKind::kSfx7101)},
    {"bad_image", ExtPhyFailure::kBadImage, Bit(ExtPhyKind::kPzyb)},
    {"programming_timeout", ExtPhyFailure::kProgrammingTimeout, Bit(ExtPhyKind::kPzyb)},
    {"silent", ExtPhyFailure::kSilent, Bit(ExtPhyKind::kPzyb)},
    {"not_running", ExtPhyFailure::kNotRunning, Bit(ExtPhyKind::kPzyb)},
    {"bad_crc", ExtPhyFailure::kBadCrc, Bit(ExtPhyKind::kPzyb)},
    {"rom_busy", ExtPhyFailure::kRomBusy, Bit(ExtPhyKind::kSpiRom)},
    {"spi_busy", ExtPhyFailure::kSpiBusy, Bit(ExtPhyKind::kSpiRom)},
    {"status_stuck", ExtPhyFailure::kStatusStuck, Bit(ExtPhyKind::kSpiRom)},
};

// Each address may be described once, whatever the kind, since requests reach a PHY by its
// address.
void ParseExtPhys(ObjectReader& r, std::vector<ExtPhyDescription>* phys) {
  const Document* list = r.Array("ext_phys");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], r.PathOf("ext_phys") + "[" + std::to_string(i) + "]");
    ExtPhyDescription phy;
    phy.address = item.U32("address");
    if (phy.address > 31) item.Fail("address", "is not an MDIO port address (0 to 31)");
    for (const ExtPhyDescription& other : *phys) {
      if (other.address == phy.address) item.Fail("address", "names a PHY described before");
    }
    const std::string kind = item.String("kind");
    bool known = false;
    for (const auto& k : kExtPhyKinds) {
      if (kind == k.name) {
        phy.kind = k.kind;
        known = true;
      }
    }
    if (!known) item.Fail("kind", "is none of sfx7101, pzya, pzyb, spi_rom");
    // Read after the kind, because the check below needs phy.kind: "bad_crc" has mask 4, which
    // shares no bit with the 2 of "pzya" and is refused there, but matches "pzyb".
    const std::string fails = item.String("fails", "");
    if (!fails.empty()) {
      // The flag is used again, now for the failure name.
      known = false;
      for (const auto& f : kExtPhyFailures) {
        if (fails != f.name) continue;
        if ((f.kinds & Bit(phy.kind)) == 0) item.Fail("fails", "is not a failure of this kind of PHY");
        phy.fails = f.failure;
        known = true;
      }
      if (!known) item.Fail("fails", "names no failure a PHY knows");
    }
    item.Finish();
    phys->push_back(phy);
  }
}

}  // namespace

void ParseTenGigFamily(ObjectReader& r, Adapter& adapter) {
  TenGigAdapter& t = adapter.ten_gig.Make();
  t.native = r.Bool("native", false);
  ParseRegisters(r, "registers", &t.registers);
  ParseRegisters(r, "self_clearing", &t.self_clearing);
  ParseImage(r, "nvram", &t.nvram);
  t.eeprom_answer_limit = r.U32("eeprom_answer_limit", 0);
  ParseNativeAnswers(r, &t.native_answers);
  ParsePortBuffers(r, "lldp", kTenGigLldpAnswerSize, &t.lldp);
  ParseRegisters(r, "phy", &t.phy);
  // The map's values can be wider than a PHY register, so the limit is checked here: 0xFFFF
  // passes, 0x10000 does not.
  for (const auto& [address, value] : t.phy.words) {
    if (value > 0xFFFF) r.Fail("phy", "holds a value wider than 16 bits");
  }
  ParseExtPhys(r, &t.ext_phys);
  ParseRegisters(r, "read_widths", &t.read_widths);
  ParsePaths(r, &t.paths);
  r.Finish();
}

}  // namespace skelder::sim
