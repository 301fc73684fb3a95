#include "vykmapi/current/nvm_config.h"

#include "vykmapi/not_built.h"

std::uint32_t GetSRIOVforSFLKP(AdapterRecord*, std::uint32_t*, std::uint32_t*) { return NotBuilt("GetSRIOVforSFLKP"); }
std::uint32_t GetLKPNicPartCfg(AdapterRecord*, NUXX_NIC_PART_CFG*) { return NotBuilt("GetLKPNicPartCfg"); }
std::uint32_t SetLKPNicPartCfg(AdapterRecord*, NUXX_NIC_PART_CFG*) { return NotBuilt("SetLKPNicPartCfg"); }
std::uint32_t GetLKPDcbNvramCfg(AdapterRecord*, DcbNvramCfg*) { return NotBuilt("GetLKPDcbNvramCfg"); }
std::uint32_t SetLKPDcbNvramCfg(AdapterRecord*, const DcbNvramCfg*) { return NotBuilt("SetLKPDcbNvramCfg"); }
