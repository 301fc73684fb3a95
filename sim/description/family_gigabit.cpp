#include "sim/description/family_gigabit.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseGigabitFamily(ObjectReader& r, Adapter& adapter) {
  ParseRegisters(r, "registers", &adapter.gigabit.registers);
  ParseRegisters(r, "self_clearing", &adapter.gigabit.self_clearing);
  ParseImage(r, "nvram", &adapter.gigabit.nvram);
  adapter.gigabit.eeprom_answer_limit = r.U32("eeprom_answer_limit", 0);
  r.Finish();
}

}  // namespace skelder::sim
