/*
 * Both entries ignore their arguments and return NotBuilt's answer, leaving cfg untouched.
 */
#include "vykmapi/legacy/dcb_nvram.h"

#include "vykmapi/not_built.h"

std::uint32_t GetDcbNvramCfg(AdapterRecord*, DcbNvramCfg*) { return NotBuilt("GetDcbNvramCfg"); }

std::uint32_t SetDcbNvramCfg(AdapterRecord*, const DcbNvramCfg*) { return NotBuilt("SetDcbNvramCfg"); }
