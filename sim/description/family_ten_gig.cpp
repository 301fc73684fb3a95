#include "sim/description/family_ten_gig.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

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
  r.Finish();
}

}  // namespace skelder::sim
