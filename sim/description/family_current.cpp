#include "sim/description/family_current.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseCurrentFamily(ObjectReader& r, Adapter& adapter) {
  ParseRegisters(r, "registers", &adapter.current.registers);
  ParseImage(r, "nvm", &adapter.current.nvm);
  r.Finish();
}

}  // namespace skelder::sim
