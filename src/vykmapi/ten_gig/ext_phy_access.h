#pragma once
// The register access of a 10G external PHY firmware download: clause-45 reads and writes, the
// message exchange with the 8051 inside some PHYs, the driver's three upgrade commands
// (kPhyUpgrade*Magic of driver_interface.h), and the choice of the PHY an image is meant for. Records of the native 10G driver (native_kind 3) go
// through the native PHY calls, the others through MII requests on the driver node the download
// opened. Every routine takes the record whose phy_ctx points to the download's context.
//
// Statuses: 0; 230 a failed MII request; 228 the 8051 did not answer; the native layer's
// statuses and those of EthtoolSetEeprom unchanged.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/core/driver_request.h"

struct PhyFwCtx {
  int fd = -1;             // the driver node, read-write (driver-based records)
  std::uint32_t prtad = 0;  // the PHY's MDIO port address: the low byte of the matching word
  InterfaceRequest mii{};   // the interface name, then the MII request inline
};

// Clause-45 devices and the 8051's registers.
inline constexpr std::uint32_t kPhyDevPma = 1;
inline constexpr std::uint32_t kPhyDevPcs = 3;
inline constexpr std::uint32_t kPhyDevAn = 7;
inline constexpr std::uint32_t kPhyDevVendor = 0x1E;
inline constexpr std::uint32_t kPmaRxAlarmCtrl = 0x9000;
inline constexpr std::uint32_t kPmaLasiCtrl = 0x9002;
inline constexpr std::uint32_t kPmaRxAlarm = 0x9003;
inline constexpr std::uint32_t kPmaTxAlarm = 0x9004;
inline constexpr std::uint32_t kPmaLasiStatus = 0x9005;
inline constexpr std::uint32_t kPmaMsgIn = 0xCA12;
inline constexpr std::uint32_t kPmaMsgOut = 0xCA13;
inline constexpr std::uint32_t kPmaMiscCtrl1 = 0xCA85;

// The MII PHY id and the native address word of a clause-45 register.
constexpr std::uint16_t PhyFwMiiId(std::uint32_t prtad, std::uint32_t devad) {
  return static_cast<std::uint16_t>(0x8000 | (prtad << 5) | (devad & 0xFF));
}
constexpr std::uint32_t PhyFwNativeAddress(std::uint32_t prtad, std::uint32_t devad, std::uint32_t reg) {
  return (prtad << 21) | ((devad & 0xFF) << 16) | reg;
}

std::uint32_t phyfw_cl45_read(AdapterRecord* rec, std::uint32_t devad, std::uint32_t reg, std::uint16_t* value);
std::uint32_t phyfw_cl45_write(AdapterRecord* rec, std::uint32_t devad, std::uint32_t reg, std::uint32_t value);

// One message to the 8051 and its answer: the last failed access's status, 228 when no answer
// was indicated within 1,000 reads 6 ms apart.
std::uint32_t write_message_pelr(AdapterRecord* rec, std::uint16_t message, std::uint16_t* reply);

std::uint32_t phyfw_set_magic(AdapterRecord* rec, std::uint32_t command);
std::uint32_t phyfw_cb_prepare_for_upgrade(AdapterRecord* rec);
std::uint32_t phyfw_cb_restore_link(AdapterRecord* rec);
std::uint32_t phyfw_cb_complete_upgrade(AdapterRecord* rec);

// 1 when ext_phy_config, else ext_phy2_config, has the PHY type of *phy_type (0xA00 counting as
// 0x900): *phy_type becomes the whole word and prtad its low byte. 0 otherwise.
int phyfw_get_phy_addr(AdapterRecord* rec, std::uint32_t* phy_type);
