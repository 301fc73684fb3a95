#pragma once
// What the earlier families' chip layers send the adapter drivers, and what they rely on in the
// answers, in one place: the ioctl requests, the ethtool commands and magics, the EEPROM and MII
// request layouts. The legacy driver's private request is in vykmapi/core/legacy_request.h, the
// drivers' private command block (commands 1 to 12 and the register selectors) in
// vykmapi/core/private_cmd.h; the driver node of an interface is
// "<platform::kNicNodeDir>/<interface>" (vykmapi/core/driver_request.h), opened read-write for one
// operation.

#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>

#include <cstddef>
#include <cstdint>

#include "vykmapi/core/legacy_request.h"
#include "vykmapi/core/private_cmd.h"

// ioctl requests. Each carries the 40-byte interface request of driver_request.h.
inline constexpr unsigned long kIoctlEthtool = 0x8946;       // the ethtool command record
inline constexpr unsigned long kIoctlMiiGetPhy = 0x8947;     // inline MiiRequest
inline constexpr unsigned long kIoctlMiiGetReg = 0x8948;
inline constexpr unsigned long kIoctlMiiSetReg = 0x8949;
inline constexpr unsigned long kIoctlPrivate = 0x89F0;       // the private command block
static_assert(kIoctlEthtool == SIOCETHTOOL && kIoctlMiiGetPhy == SIOCGMIIPHY && kIoctlMiiGetReg == SIOCGMIIREG &&
              kIoctlMiiSetReg == SIOCSMIIREG && kIoctlPrivate == SIOCDEVPRIVATE);

// Ethtool commands the chip layers send.
inline constexpr std::uint32_t kEthtoolGetSettings = 0x01;
inline constexpr std::uint32_t kEthtoolSetSettings = 0x02;
inline constexpr std::uint32_t kEthtoolGetDriverInfo = 0x03;
inline constexpr std::uint32_t kEthtoolGetEeprom = 0x0B;
inline constexpr std::uint32_t kEthtoolSetEeprom = 0x0C;
inline constexpr std::uint32_t kEthtoolGetPermAddr = 0x20;
static_assert(kEthtoolGetSettings == ETHTOOL_GSET && kEthtoolSetSettings == ETHTOOL_SSET &&
              kEthtoolGetDriverInfo == ETHTOOL_GDRVINFO && kEthtoolGetEeprom == ETHTOOL_GEEPROM &&
              kEthtoolSetEeprom == ETHTOOL_SEEPROM && kEthtoolGetPermAddr == ETHTOOL_GPERMADDR);

// The magic of an EEPROM write: NVRAM bytes, stored as given. The 10G driver takes four zero
// bytes at offset 0 with the other three as its external PHY upgrade steps.
inline constexpr std::uint32_t kNvramWriteMagic = 0x669955AA;
inline constexpr std::uint32_t kPhyUpgradePrepareMagic = 0x50485950;
inline constexpr std::uint32_t kPhyUpgradeRestoreLinkMagic = 0x50485952;
inline constexpr std::uint32_t kPhyUpgradeCompleteMagic = 0x53985943;

// The EEPROM request: this header, then the data. A read's data comes back in NVRAM order.
struct EepromRequest {
  std::uint32_t command;  // kEthtoolGetEeprom or kEthtoolSetEeprom
  std::uint32_t magic;    // 0 for a read
  std::uint32_t offset;   // NVRAM byte offset
  std::uint32_t length;   // bytes of data
};
static_assert(sizeof(EepromRequest) == sizeof(ethtool_eeprom));
static_assert(offsetof(EepromRequest, offset) == offsetof(ethtool_eeprom, offset));
// The largest EEPROM pieces the drivers take: a small request, and every other.
inline constexpr std::uint32_t kEepromSmallPiece = 16;
inline constexpr std::uint32_t kEepromLargePiece = 1024;

// The MII request, inline in the interface request after the name.
struct MiiRequest {
  std::uint16_t phy_id;
  std::uint16_t reg_num;
  std::uint16_t val_in;
  std::uint16_t val_out;
};
static_assert(sizeof(MiiRequest) == sizeof(mii_ioctl_data));
// The PHY id of a clause-45 request on the 10G driver's node.
constexpr std::uint16_t Clause45PhyId(std::uint32_t phy_address, std::uint32_t device_address) {
  return static_cast<std::uint16_t>(0x8000 | ((phy_address & 0x1F) << 5) | (device_address & 0x1F));
}

// The legacy driver's information file: "<kLegacyInfoDir>/<interface>.info".
inline constexpr const char* kLegacyInfoDir = "/proc/net/nicinfo";
