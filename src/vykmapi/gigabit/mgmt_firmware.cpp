#include "vykmapi/gigabit/mgmt_firmware.h"

#include "vykmapi/core/not_built.h"

std::uint32_t GetKwabAsfTable(AdapterRecord*, void*) { return NotBuilt("GetKwabAsfTable"); }
std::uint32_t SetKwabAsfTable(AdapterRecord*, void*) { return NotBuilt("SetKwabAsfTable"); }
std::uint32_t FillSelfBootFwInfo(AdapterRecord*, void*) { return NotBuilt("FillSelfBootFwInfo"); }
std::uint32_t FillKwabFwInfo(AdapterRecord*, void*, const std::uint8_t*, std::uint32_t) {
  return NotBuilt("FillKwabFwInfo");
}
std::uint32_t KwabManufacturingBlock(const void*, std::uint8_t*) { return NotBuilt("KwabManufacturingBlock"); }
