// Driver "pwf2": the second gigabit family's node driver. It answers the shared requests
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

constexpr const char* kStats[] = {
    "rx_bytes",           "rx_error_bytes",       "tx_bytes",           "tx_error_bytes",
    "rx_ucast_packets",   "rx_mcast_packets",     "rx_bcast_packets",   "tx_ucast_packets",
    "tx_mcast_packets",   "tx_bcast_packets",     "tx_mac_errors",      "tx_carrier_errors",
    "rx_crc_errors",      "rx_align_errors",      "tx_single_collisions", "tx_multi_collisions",
    "tx_deferred",        "tx_excess_collisions", "tx_late_collisions", "tx_total_collisions",
    "rx_fragments",       "rx_jabbers",           "rx_undersize_packets", "rx_oversize_packets",
    "rx_64_byte_packets", "rx_65_to_127_byte_packets", "rx_128_to_255_byte_packets",
    "rx_256_to_511_byte_packets", "rx_512_to_1023_byte_packets", "rx_1024_to_1522_byte_packets",
    "rx_xon_frames",      "rx_xoff_frames",       "tx_xon_frames",      "tx_xoff_frames",
    "rx_mac_ctrl_frames", "rx_discards",          "Rx_MAC_Errors",
};


}  // namespace

const NicNodeModel& Pwf2Model() {
  static const NicNodeModel model{"pwf2", {kEthtool, kSharedEthtool}, {{}, kSharedPrivate}, {{}, kSharedMii}, kStats};
  return model;
}

}  // namespace skelder::sim
