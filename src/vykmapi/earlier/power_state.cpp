#include "vykmapi/earlier/power_state.h"

#include "vykmapi/base/byte_view.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/host/storage_children.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::size_t kCapabilityPointer = 0x34;
constexpr std::uint8_t kPowerManagement = 0x01;
constexpr std::size_t kPmControlStatus = 4;  // from the capability

}  // namespace

int PciConfigInD0(const std::uint8_t* config, std::size_t size) {
  const ByteView cfg(config, size);
  std::size_t at = cfg.U8(kCapabilityPointer) & ~3u;
  for (unsigned n = 0; at != 0 && n < kMaxPciCapabilities; ++n) {
    if (!cfg.Has(at, kPmControlStatus + 2)) return 0;
    if (cfg.U8(at) == kPowerManagement) return (cfg.U8(at + kPmControlStatus) & 3) == 0 ? 1 : 0;
    at = cfg.U8(at + 1) & ~3u;
  }
  return 0;
}

int IsPciPmStateD0(AdapterRecord* rec) {
  std::uint8_t config[kPciConfigCopySize];
  for (std::uint32_t offset = 0; offset < kPciConfigCopySize; offset += 4) {
    std::uint32_t dword = 0;
    if (ReadPelrCfgReg(rec, offset, &dword) == 0) {
      MapiDebugPrint(kLogError, "Failed to read PCI config data from offset = 0x%x", offset);
      return 0;
    }
    for (std::uint32_t i = 0; i < 4; ++i) config[offset + i] = static_cast<std::uint8_t>(dword >> (8 * i));
  }
  return PciConfigInD0(config, sizeof config);
}

int IsDeviceInD0(AdapterRecord* rec) {
  const std::uint32_t t = rec->info.nic_type;
  if (t != kNicLegacyGigabit && t != kNicGigabit && t != kNicTenGig) return 0;
  return IsPciPmStateD0(rec);
}

std::uint32_t IsDeviceUp(AdapterRecord* rec) {
  switch (rec->info.nic_type) {
    case kNicLegacyGigabit:
    case kNicGigabit:
    case kNicTenGig: {
      std::uint32_t up = 0;
      GetIfconfigInfo(rec->service_name, &up);
      return up;
    }
    case kNicIscsiChild: return static_cast<std::uint32_t>(IscsiDevBound(rec));
    case kNicFcoeChild: return static_cast<std::uint32_t>(FcoeDeviceOnLine(rec));
    default: return 0;
  }
}
