// Driver "ruvd": adapters of another maker's driver. The system lists them and supports none
// of their functions, so the node answers only the requests of discovery and the self test.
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
};

constexpr NodeRequest kPrivate[] = {
    {kDriverInfo, "5", PrivDriverInfo},
};

constexpr NodeRequest kMii[] = {
    {SIOCGMIIPHY, "SIOCGMIIPHY", MiiGetPhy},
    {SIOCGMIIREG, "SIOCGMIIREG", MiiGetReg},
};

constexpr const char* kStats[] = {"rx_octets", "tx_octets", "rx_ucast_packets", "tx_ucast_packets"};


}  // namespace

const NicNodeModel& RuvdModel() {
  static const NicNodeModel model{"ruvd", {kEthtool, {}}, {kPrivate, {}}, {kMii, {}}, kStats};
  return model;
}

}  // namespace skelder::sim
