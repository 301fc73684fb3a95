// Driver "pwf2x": the 10G family's node driver. It answers the shared requests
// (ethtool_common.cpp) and the rows below.
// To answer another request, add a row to one of the tables (sim/README.md).

#include <linux/ethtool.h>

#include "sim/models/eeprom_answers.h"
#include "sim/models/ethtool_common.h"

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
  static const NicNodeModel model{"pwf2x", {kEthtool, kSharedEthtool}, {kPrivate, kSharedPrivate}, {{}, kSharedMii}, kStats};
  return model;
}

}  // namespace skelder::sim
