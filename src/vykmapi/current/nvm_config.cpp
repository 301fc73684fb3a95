#include "vykmapi/current/nvm_config.h"

#include "vykmapi/not_built.h"

std::uint32_t GetSRIOVforSFLKP(AdapterRecord*, std::uint32_t*, std::uint32_t*) { return NotBuilt("GetSRIOVforSFLKP"); }
std::uint32_t GetLKPNicPartCfg(AdapterRecord*, NUXX_NIC_PART_CFG*) { return NotBuilt("GetLKPNicPartCfg"); }
std::uint32_t SetLKPNicPartCfg(AdapterRecord*, NUXX_NIC_PART_CFG*) { return NotBuilt("SetLKPNicPartCfg"); }
std::uint32_t GetLKPDcbNvramCfg(AdapterRecord*, DcbNvramCfg*) { return NotBuilt("GetLKPDcbNvramCfg"); }
std::uint32_t SetLKPDcbNvramCfg(AdapterRecord*, const DcbNvramCfg*) { return NotBuilt("SetLKPDcbNvramCfg"); }
std::uint32_t GetNUXXFwInfo(AdapterRecord*, NUXX_FW_INFO*) { return NotBuilt("GetNUXXFwInfo"); }
std::uint32_t GetNUXXFwInfoEx(AdapterRecord*, NUXX_FW_INFO_EX*) { return NotBuilt("GetNUXXFwInfoEx"); }
std::uint32_t JVD_SFP_Decode_Cmd(AdapterRecord*, DECODED_SFP_DATA*) { return NotBuilt("JVD_SFP_Decode_Cmd"); }
