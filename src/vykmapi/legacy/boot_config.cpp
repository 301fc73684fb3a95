/*
 * Each entry ignores its arguments and returns NotBuilt's answer for its own name, so the caller's
 * buffer, length and parameter block stay as passed.
 */
#include "vykmapi/legacy/boot_config.h"

#include "vykmapi/not_built.h"


std::uint32_t GetKwabIscsiCfg(AdapterRecord*, void*, std::uint32_t*) { return NotBuilt("GetKwabIscsiCfg"); }
std::uint32_t SetKwabIscsiCfg(AdapterRecord*, const void*, std::uint32_t) { return NotBuilt("SetKwabIscsiCfg"); }

std::uint32_t GetKwabZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("GetKwabZotCfg"); }
std::uint32_t SetKwabZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("SetKwabZotCfg"); }
