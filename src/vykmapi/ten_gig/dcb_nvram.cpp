#include "vykmapi/ten_gig/dcb_nvram.h"

#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

// The checks both routines make, in order, with the blocks read.
std::uint32_t ReadDcbBlocks(AdapterRecord* rec, const DcbNvramCfg* cfg, const char* routine, TzraBlocks* blocks) {
  if (IsJvax(rec) != 0) {
    MapiDebugPrint(kLogError, "%s() only Jvb and later chips are supported\r\n", routine);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = ReadTzraBlocks(rec, blocks)) {
    MapiDebugPrint(kLogError, "%s() BTzraRdTestNVRAM() failed(%u)\r\n", routine, s);
    return s;
  }
  if (cfg->version != 1) {
    MapiDebugPrint(kLogError, "%s() unsupported version\r\n", routine);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t GetDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg) {
  TzraBlocks blocks;
  if (std::uint32_t s = ReadDcbBlocks(rec, cfg, "GetDcbNvramCfg", &blocks)) return s;
  cfg->mode = blocks.Bit(TzraPortFeatureWord(rec, 0), kTzraDcbxBit) ? 1 : 0;
  return VYKMAPI_OK;
}

std::uint32_t SetDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg) {
  TzraBlocks blocks;
  if (std::uint32_t s = ReadDcbBlocks(rec, cfg, "SetDcbNvramCfg", &blocks)) return s;
  blocks.SetBits(TzraPortFeatureWord(rec, 0), 1u << kTzraDcbxBit, cfg->mode != 0 ? 1u << kTzraDcbxBit : 0);
  if (std::uint32_t s = UpdatePortFeatCfg(rec, &blocks)) {
    MapiDebugPrint(kLogError, "SetDcbNvramCfg() UpdatePortFeatCfg() failed %u\r\n", s);
    return s;
  }
  return VYKMAPI_REBOOT_REQUIRED;
}
