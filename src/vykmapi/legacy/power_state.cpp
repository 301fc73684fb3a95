#include "vykmapi/legacy/power_state.h"

#include "vykmapi/byte_view.h"
#include "vykmapi/legacy/chip_identity.h"

namespace {

constexpr std::size_t kConfigSize = 256;
constexpr std::size_t kStatus = 0x06;
constexpr std::uint16_t kStatusCapabilities = 0x10;
constexpr std::size_t kCapabilityPointer = 0x34;
constexpr std::uint8_t kPowerManagement = 0x01;
constexpr std::size_t kPmControlStatus = 4;  // from the capability
constexpr unsigned kMaxCapabilities = 48;    // a list that loops ends here

}  // namespace

int IsDeviceInD0(AdapterRecord* rec) {
  const std::uint32_t t = rec->info.nic_type;
  if (t != kNicLegacyGigabit && t != kNicGigabit && t != kNicTenGig) return 0;
  std::uint8_t config[kConfigSize];
  for (std::uint32_t offset = 0; offset < kConfigSize; offset += 4) {
    std::uint32_t dword = 0;
    if (ReadPelrCfgReg(rec, offset, &dword) == 0) return 0;
    for (std::uint32_t i = 0; i < 4; ++i) config[offset + i] = static_cast<std::uint8_t>(dword >> (8 * i));
  }
  const ByteView cfg(config, sizeof config);
  if ((cfg.U16(kStatus) & kStatusCapabilities) == 0) return 0;
  std::size_t at = cfg.U8(kCapabilityPointer) & ~3u;
  for (unsigned n = 0; at != 0 && n < kMaxCapabilities; ++n) {
    if (!cfg.Has(at, 8)) return 0;
    if (cfg.U8(at) == kPowerManagement) return (cfg.U16(at + kPmControlStatus) & 3) == 0 ? 1 : 0;
    at = cfg.U8(at + 1) & ~3u;
  }
  return 0;
}
