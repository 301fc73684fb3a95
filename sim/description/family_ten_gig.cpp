#include "sim/description/family_ten_gig.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseTenGigFamily(ObjectReader& r, Adapter& adapter) {
  adapter.ten_gig.native = r.Bool("native", false);
  ParseRegisters(r, "registers", &adapter.ten_gig.registers);
  ParseImage(r, "nvram", &adapter.ten_gig.nvram);
  r.Finish();
}

}  // namespace skelder::sim
