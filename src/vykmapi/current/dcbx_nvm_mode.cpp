#include "vykmapi/current/dcbx_nvm_mode.h"

#include <memory>
#include <new>

#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr Cfg1Field kCfgDcbxMode{0, 16, 4};
constexpr std::uint32_t kHighestMode = 3;

std::unique_ptr<std::uint8_t[]> NewImage() { return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[kNvmCfg1Size]()); }

}  // namespace

std::uint32_t GetNUXXDDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg) {
  if (cfg == nullptr) return VYKMAPI_INVALID_PARAMETER;
  auto image = NewImage();
  if (!image) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = ReadNvmCfg1Image(rec, image.get()); s != 0) return s;
  if (cfg->version != 1) {
    MapiDebugPrint(kLogError, "GetNUXXDDcbNvramCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const std::uint32_t mode = Cfg1Get(image.get(), kCfgDcbxMode);
  if (mode > kHighestMode) {
    MapiDebugPrint(kLogError, "GetNUXXDDcbNvramCfg() Invalid mode %u", mode);
    return VYKMAPI_INVALID_PARAMETER;
  }
  cfg->mode = mode;
  return VYKMAPI_OK;
}

std::uint32_t SetNUXXDDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg) {
  if (cfg == nullptr) return VYKMAPI_INVALID_PARAMETER;
  if (std::uint32_t s = IdentifyForWrite(rec, "SetNUXXDDcbNvramCfg"); s != 0) return s;
  auto image = NewImage();
  if (!image) return VYKMAPI_MEMALLOC;
  if (std::uint32_t s = ReadNvmCfg1Image(rec, image.get()); s != 0) return s;
  if (cfg->version != 1) {
    MapiDebugPrint(kLogError, "SetNUXXDDcbNvramCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (cfg->mode > kHighestMode) {
    MapiDebugPrint(kLogError, "SetNUXXDDcbNvramCfg() Invalid dcb mode %u", cfg->mode);
    return VYKMAPI_INVALID_PARAMETER;
  }
  Cfg1Set(image.get(), kCfgDcbxMode, cfg->mode);
  if (std::uint32_t s = nvm_store_cfg(rec->service_name, "-cfg", image.get(), kNvmCfg1Size); s != 0) {
    MapiDebugPrint(kLogError, "SetNUXXDDcbNvramCfg() nvm_store_cfg() failed %u\r\n", s);
    return s;
  }
  return VYKMAPI_REBOOT_REQUIRED;
}
