#include "vykmapi/legacy/boot_config.h"

#include "vykmapi/not_built.h"


std::uint32_t GetKwabIscsiCfg(AdapterRecord*, void*, std::uint32_t*) { return NotBuilt("GetKwabIscsiCfg"); }
std::uint32_t SetKwabIscsiCfg(AdapterRecord*, const void*, std::uint32_t) { return NotBuilt("SetKwabIscsiCfg"); }
std::uint32_t GetTzraIscsiCfg(AdapterRecord*, void*, std::uint32_t*) { return NotBuilt("GetTzraIscsiCfg"); }
std::uint32_t SetTzraIscsiCfg(AdapterRecord*, const void*, std::uint32_t) { return NotBuilt("SetTzraIscsiCfg"); }
std::uint32_t GetTzraFcoeCfg(AdapterRecord*, void*, std::uint32_t*) { return NotBuilt("GetTzraFcoeCfg"); }
std::uint32_t SetTzraFcoeCfg(AdapterRecord*, const void*, std::uint32_t) { return NotBuilt("SetTzraFcoeCfg"); }

std::uint32_t GetKwabZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("GetKwabZotCfg"); }
std::uint32_t SetKwabZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("SetKwabZotCfg"); }
std::uint32_t GetTzraZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("GetTzraZotCfg"); }
std::uint32_t SetTzraZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("SetTzraZotCfg"); }
