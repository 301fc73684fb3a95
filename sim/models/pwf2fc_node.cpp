// Node "/dev/char/vmkdriver/pwf2fc": the 10G family's FCoE driver on its character node.
// Its ports are the functions whose "fcoe" object says "transport": "node", each followed by
// its virtual N_Ports; its PCI record has no chip revision.
// To answer another request, add a row to kRequests (sim/README.md).

#include "sim/models/storage_node.h"

namespace skelder::sim {
namespace {

// The driver's own requests; the others are shared (storage_node.cpp).
constexpr StorageNodeRequest kRequests[] = {
    {5, "port statistics", storage_node::PortStats},
    {7, "forwarder information", storage_node::FcfInfo},
};

}  // namespace

const StorageNodeModel& Pwf2fcNodeModel() {
  static const StorageNodeModel model{"pwf2fc", 0x62, "PWF2FC", Family::kTenGig, storage::Protocol::kFcoe, kRequests,
                                      storage_node::kSharedRequests, false};
  return model;
}

}  // namespace skelder::sim
