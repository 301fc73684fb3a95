// Node "/dev/char/vmkdriver/tuo": the current family's iSCSI driver on its character node.
// Its ports are the functions whose "iscsi" object says "transport": "node".
// To answer another request, add a row to kRequests (sim/README.md).

#include "sim/models/storage_node.h"

namespace skelder::sim {
namespace {

// The driver's own requests; the others are shared (storage_node.cpp).
constexpr StorageNodeRequest kRequests[] = {
    {5, "session information", storage_node::SessionInfo},
};

}  // namespace

const StorageNodeModel& TuoNodeModel() {
  static const StorageNodeModel model{"tuo", 0x71, "TUO", Family::kCurrent, storage::Protocol::kIscsi, kRequests,
                                      storage_node::kSharedRequests};
  return model;
}

}  // namespace skelder::sim
