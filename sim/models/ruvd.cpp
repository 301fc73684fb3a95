// Driver "ruvd": adapters of another maker's driver. The system lists them and supports none
// of their functions, so the node answers only the requests of discovery, the self test and
// the statistics.
// To answer another request, add a row to one of the tables (sim/README.md).

#include <linux/ethtool.h>
#include <linux/sockios.h>

#include "sim/models/ethtool_common.h"

namespace skelder::sim {
namespace {

using namespace node;

constexpr NodeRequest kEthtool[] = {
    {ETHTOOL_GSET, "GSET", GetSettings},
    {ETHTOOL_GDRVINFO, "GDRVINFO", GetDrvInfo},
    {ETHTOOL_GLINK, "GLINK", GetLink},
    {ETHTOOL_GPAUSEPARAM, "GPAUSEPARAM", GetPauseParam},
    {ETHTOOL_GPERMADDR, "GPERMADDR", GetPermAddr},
    {ETHTOOL_TEST, "TEST", SelfTest},
    {ETHTOOL_GSTRINGS, "GSTRINGS", GetStrings},
    {ETHTOOL_GSTATS, "GSTATS", GetStats},
};

constexpr NodeRequest kPrivate[] = {
    {kDriverInfo, "5", PrivDriverInfo},
};

constexpr NodeRequest kMii[] = {
    {SIOCGMIIPHY, "SIOCGMIIPHY", MiiGetPhy},
    {SIOCGMIIREG, "SIOCGMIIREG", MiiGetReg},
};

// The statistics names of the driver's own line of chips.
constexpr const char* kStats[] = {
    "rx_octets",          "rx_fragments",       "rx_ucast_packets",   "rx_mcast_packets",
    "rx_bcast_packets",   "rx_fcs_errors",      "rx_align_errors",    "rx_xon_pause_rcvd",
    "rx_xoff_pause_rcvd", "rx_mac_ctrl_rcvd",   "rx_xoff_entered",    "rx_frame_too_long_errors",
    "rx_jabbers",         "rx_undersize_packets", "rx_in_length_errors", "rx_out_length_errors",
    "rx_64_or_less_octet_packets", "rx_65_to_127_octet_packets", "rx_128_to_255_octet_packets",
    "rx_256_to_511_octet_packets", "rx_512_to_1023_octet_packets", "rx_1024_to_1522_octet_packets",
    "rx_1523_to_2047_octet_packets", "rx_2048_to_4095_octet_packets", "rx_4096_to_8191_octet_packets",
    "rx_8192_to_9022_octet_packets", "tx_octets", "tx_collisions", "tx_xon_sent", "tx_xoff_sent",
    "tx_flow_control",    "tx_mac_errors",      "tx_single_collisions", "tx_mult_collisions",
    "tx_deferred",        "tx_excessive_collisions", "tx_late_collisions", "tx_collide_2times",
    "tx_collide_3times",  "tx_collide_4times",  "tx_collide_5times",  "tx_collide_6times",
    "tx_collide_7times",  "tx_collide_8times",  "tx_collide_9times",  "tx_collide_10times",
    "tx_collide_11times", "tx_collide_12times", "tx_collide_13times", "tx_collide_14times",
    "tx_collide_15times", "tx_ucast_packets",   "tx_mcast_packets",   "tx_bcast_packets",
    "tx_carrier_sense_errors", "tx_discards",   "tx_errors",          "dma_writeq_full",
    "dma_write_prioq_full", "rxbds_empty",      "rx_discards",        "rx_errors",
    "rx_threshold_hit",   "dma_readq_full",     "dma_read_prioq_full", "tx_comp_queue_full",
    "ring_set_send_prod_index", "ring_status_update", "nic_irqs",     "nic_avoided_irqs",
    "nic_tx_threshold_hit", "Rx_MAC_Errors",
};


}  // namespace

const NicNodeModel& RuvdModel() {
  static const NicNodeModel model{"ruvd", {kEthtool, {}}, {kPrivate, {}}, {kMii, {}}, kStats};
  return model;
}

}  // namespace skelder::sim
