/*
 * Takes versioned DCBX settings from a caller and passes them on by one of two separate routes:
 * SetDcbxCfgParams hands them to the persistent file, while CommitDcbxCfgParams packs them into a
 * private command block and sends it to the driver. Neither route calls the other. In both, the
 * first word of the input is a version from 1 to 4, tested before the rest is used.
 * GetDcbxCfgParams checks the version the same way and hands on the status of GetDcbxParams when
 * that is not VYKMAPI_OK.
 */
#include "vykmapi/legacy/dcbx_params.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "vykmapi/mapi_log.h"
#include "vykmapi/not_built.h"
#include "vykmapi/persistent_files.h"
#include "vykmapi/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

bool KnownVersion(std::uint32_t version) { return version >= 1 && version <= 4; }

// Skips the version word, so cfg must hold 4 bytes plus a whole DCBX_CFG_PARAMS.
DCBX_CFG_PARAMS Settings(const std::uint32_t* cfg) {
  DCBX_CFG_PARAMS settings;
  std::memcpy(&settings, cfg + 1, sizeof settings);
  return settings;
}

// Byte offsets of the settings block in the private command block.
constexpr std::size_t kBlockKind = 4;  // 3: the administrative settings
constexpr std::size_t kBlockSettings = 8;
// The regions adjoin: 8 + 192 = 200 starts the table, and its 4 entries of 16 bytes end at 264, so
// a changed size shifts the offsets after it.
constexpr std::size_t kBlockSettingsLength = 192;  // DcbEnable to AdminPfcBitmap
constexpr std::size_t kBlockAppTable = 200;
constexpr std::size_t kBlockDefaultPriority = 264;

}  // namespace

std::uint32_t GetLldpParams(AdapterRecord*, std::uint8_t*) { return NotBuilt("GetLldpParams"); }

std::uint32_t GetDcbxParams(AdapterRecord*, std::uint8_t*) { return NotBuilt("GetDcbxParams"); }

std::uint32_t GetDcbxCfgParams(AdapterRecord* rec, std::uint8_t* params) {
  std::uint32_t version = 0;
  std::memcpy(&version, params, sizeof version);
  if (!KnownVersion(version)) {
    MapiDebugPrint(kLogError, "GetDcbxCfgParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  // The query fills a scratch buffer, so a failure leaves the caller's params as they were.
  std::vector<std::uint8_t> scratch(kDcbxParamsSize, 0);
  std::memcpy(scratch.data(), &version, sizeof version);
  if (std::uint32_t status = GetDcbxParams(rec, scratch.data()); status != VYKMAPI_OK) return status;
  // A version 4 buffer must hold at least kDcbxV4FieldOffset + 4 bytes; for versions 1 to 3
  // nothing is written back.
  if (version == 4) std::memcpy(params + kDcbxV4FieldOffset, scratch.data() + kDcbxV4FieldOffset, 4);
  return VYKMAPI_OK;
}

std::uint32_t SetDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg) {
  if (!KnownVersion(cfg[0])) {
    MapiDebugPrint(kLogError, "SetDcbxCfgParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const DCBX_CFG_PARAMS settings = Settings(cfg);
  if (SetDcbxCfgInfoToPersistentFile(rec, &settings) != 0) {
    MapiDebugPrint(kLogError, "SetDcbxCfgParams() SetDcbxCfgInfoToPersistentFile() failed\r\n");
    return VYKMAPI_WRITE_CONFIG_FAILED;
  }
  return VYKMAPI_OK;
}

std::uint32_t CommitDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg) {
  if (!KnownVersion(cfg[0])) {
    MapiDebugPrint(kLogError, "CommitDcbxCfgParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const DCBX_CFG_PARAMS settings = Settings(cfg);
  std::uint8_t block[kPrivateBlockSize] = {};
  SetBlockWord(block, kBlockKind, 3);
  std::memcpy(block + kBlockSettings, &settings, kBlockSettingsLength);
  for (std::size_t i = 0; i < 4; ++i) {
    const DcbxAppPriorityEntry& e = settings.admin_priority_app_table[i];
    // Entry 2 starts at 200 + 32 = 232, which puts its app_id at 244.
    const std::size_t at = kBlockAppTable + 16 * i;
    SetBlockWord(block, at, e.valid);
    SetBlockWord(block, at + 4, e.priority);
    SetBlockWord(block, at + 8, e.traffic_type);
    SetBlockWord(block, at + 12, e.app_id);
  }
  SetBlockWord(block, kBlockDefaultPriority, settings.admin_default_priority);
  if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_SET_DCBX_PARAM, block) < 0) {
    MapiDebugPrint(kLogError, "CommitDcbxCfgParams() ioctl() %s PLOR_VMWARE_CIM_CMD_SET_DCBX_PARAM failed! %d ",
                   rec->service_name, errno);
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  return VYKMAPI_OK;
}
