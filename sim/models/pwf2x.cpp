// Driver "pwf2x": the 10G family's node driver. It answers the shared requests
// (ethtool_common.cpp) and the rows below.
// To answer another request, add a row to one of the tables (sim/README.md).

#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>

#include <cerrno>

#include "sim/models/eeprom_answers.h"
#include "sim/models/ethtool_common.h"
#include "sim/models/ext_phy.h"

namespace skelder::sim {
namespace {

using namespace node;

constexpr NodeRequest kEthtool[] = {
    {ETHTOOL_GEEPROM, "GEEPROM", GetEeprom, &kEepromAim},
    {ETHTOOL_SEEPROM, "SEEPROM", SetEeprom, &kEepromAim},
};

constexpr NodeRequest kPrivate[] = {
    {kPciConfigRead, "7", PrivPciConfigRead},
};

// A PHY id with bit 15 set asks the external PHYs by clause-45 address (models/ext_phy.h); any
// other the function's own PHY.
int MiiGetReg45(NodeCall& call, std::uint8_t* data) {
  auto* mii = reinterpret_cast<mii_ioctl_data*>(data);
  if (!ext_phy::IsClause45(mii->phy_id)) return MiiGetReg(call, data);
  std::uint16_t value = 0;
  if (!ext_phy::Read(call.ctx, *call.fn.adapter, ext_phy::MiiAddressWord(mii->phy_id, mii->reg_num), &value)) {
    return -EIO;
  }
  mii->val_out = value;
  return 0;
}

int MiiSetReg45(NodeCall& call, std::uint8_t* data) {
  auto* mii = reinterpret_cast<mii_ioctl_data*>(data);
  if (!ext_phy::IsClause45(mii->phy_id)) return MiiSetReg(call, data);
  return ext_phy::Write(call.ctx, *call.fn.adapter, ext_phy::MiiAddressWord(mii->phy_id, mii->reg_num), mii->val_in)
             ? 0
             : -EIO;
}

constexpr NodeRequest kMii[] = {
    {SIOCGMIIREG, "SIOCGMIIREG", MiiGetReg45, &kMiiRegisterAim},
    {SIOCSMIIREG, "SIOCSMIIREG", MiiSetReg45, &kMiiRegisterAim},
};

constexpr const char* kStats[] = {
    "rx_bytes",           "rx_error_bytes",       "tx_bytes",           "tx_error_bytes",
    "rx_ucast_packets",   "rx_mcast_packets",     "rx_bcast_packets",   "tx_ucast_packets",
    "tx_mcast_packets",   "tx_bcast_packets",     "tx_mac_errors",      "tx_carrier_errors",
    "rx_crc_errors",      "rx_align_errors",      "tx_single_collisions", "tx_multi_collisions",
    "tx_deferred",        "tx_excess_collisions", "tx_late_collisions", "tx_total_collisions",
    "rx_fragments",       "rx_jabbers",           "rx_undersize_packets", "rx_oversize_packets",
    "rx_pause_frames",    "tx_pause_frames",      "rx_mac_ctrl_frames", "rx_discards",
};


}  // namespace

const NicNodeModel& Pwf2xModel() {
  static const NicNodeModel model{"pwf2x", {kEthtool, kSharedEthtool}, {kPrivate, kSharedPrivate}, {kMii, kSharedMii}, kStats};
  return model;
}

}  // namespace skelder::sim
