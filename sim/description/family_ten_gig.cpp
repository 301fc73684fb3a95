#include "sim/description/family_ten_gig.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {
namespace {

// Words of a window of `size` bytes: offsets are word-aligned and inside it.
void ParseWindowWords(ObjectReader& r, const char* key, std::uint32_t size, RegisterMap* map) {
  ParseRegisters(r, key, map);
  for (const auto& [offset, value] : map->words) {
    if (offset % 4 != 0 || offset >= size) r.Fail(key, "holds an offset that is not a word inside the area");
  }
}

void ParsePaths(ObjectReader& r, std::array<TenGigPath, 2>* paths) {
  const nlohmann::json* list = r.Array("paths");
  if (list == nullptr) return;
  if (list->size() > paths->size()) r.Fail("paths", "describes more than two paths");
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], r.PathOf("paths") + "[" + std::to_string(i) + "]");
    TenGigPath& p = (*paths)[i];
    p.shmem = item.U32("shmem", 0);
    ParseWindowWords(item, "words", kTenGigShmemWindow, &p.words);
    p.region2 = item.U32("region2", 0);
    ParseWindowWords(item, "region2_words", kTenGigRegion2Size, &p.region2_words);
    if (p.region2 == 0 && !p.region2_words.words.empty()) item.Fail("region2_words", "needs a \"region2\" address");
    item.Finish();
  }
}

}  // namespace

void ParseTenGigFamily(ObjectReader& r, Adapter& adapter) {
  TenGigAdapter& t = adapter.ten_gig;
  t.native = r.Bool("native", false);
  ParseRegisters(r, "registers", &t.registers);
  ParseRegisters(r, "self_clearing", &t.self_clearing);
  ParseImage(r, "nvram", &t.nvram);
  t.eeprom_answer_limit = r.U32("eeprom_answer_limit", 0);
  ParseNativeAnswers(r, &t.native_answers);
  ParseRegisters(r, "phy", &t.phy);
  for (const auto& [address, value] : t.phy.words) {
    if (value > 0xFFFF) r.Fail("phy", "holds a value wider than 16 bits");
  }
  ParseRegisters(r, "read_widths", &t.read_widths);
  ParsePaths(r, &t.paths);
  r.Finish();
}

}  // namespace skelder::sim
