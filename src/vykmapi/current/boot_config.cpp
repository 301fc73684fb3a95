#include "vykmapi/current/boot_config.h"

#include "vykmapi/not_built.h"

std::uint32_t GetNUXXIscsiCfg(AdapterRecord*, void*, std::uint32_t*) { return NotBuilt("GetNUXXIscsiCfg"); }
std::uint32_t SetNUXXIscsiCfg(AdapterRecord*, const void*, std::uint32_t) { return NotBuilt("SetNUXXIscsiCfg"); }
std::uint32_t GetNUXXFcoeCfg(AdapterRecord*, void*, std::uint32_t*) { return NotBuilt("GetNUXXFcoeCfg"); }
std::uint32_t SetNUXXFcoeCfg(AdapterRecord*, const void*, std::uint32_t) { return NotBuilt("SetNUXXFcoeCfg"); }

std::uint32_t GetLKAPrimeZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("GetLKAPrimeZotCfg"); }
std::uint32_t SetLKPZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("SetLKPZotCfg"); }
std::uint32_t GetNUXXZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("GetNUXXZotCfg"); }
std::uint32_t SetNUXXZotCfg(AdapterRecord*, ZOT_PARAMS*) { return NotBuilt("SetNUXXZotCfg"); }
