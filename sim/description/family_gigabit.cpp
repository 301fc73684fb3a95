/*
 * Fills a GigabitAdapter, made inside the adapter, from its JSON object: register maps first, then
 * the NVRAM image and the answer limit, where 0 sets none.
 */
#include "sim/description/family_gigabit.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseGigabitFamily(ObjectReader& r, Adapter& adapter) {
  GigabitAdapter& g = adapter.gigabit.Make();
  ParseRegisters(r, "registers", &g.registers);
  ParseRegisters(r, "self_clearing", &g.self_clearing);
  ParseImage(r, "nvram", &g.nvram);
  g.eeprom_answer_limit = r.U32("eeprom_answer_limit", 0);
  r.Finish();
}

}  // namespace skelder::sim
