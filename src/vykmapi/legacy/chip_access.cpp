/*
 * Ignores record, image and length, and returns NotBuilt's answer.
 */
#include "vykmapi/legacy/chip_access.h"

#include "vykmapi/not_built.h"

std::uint32_t WriteTzraPhyFw(AdapterRecord*, const std::uint8_t*, std::uint32_t) { return NotBuilt("WriteTzraPhyFw"); }
