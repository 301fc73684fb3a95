#include "vykmapi/current/dcbx_nvm_mode.h"

#include "vykmapi/not_built.h"

std::uint32_t GetNUXXDDcbNvramCfg(AdapterRecord*, DcbNvramCfg*) { return NotBuilt("GetNUXXDDcbNvramCfg"); }

std::uint32_t SetNUXXDDcbNvramCfg(AdapterRecord*, const DcbNvramCfg*) { return NotBuilt("SetNUXXDDcbNvramCfg"); }
