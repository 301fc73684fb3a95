// The driver node folders list one entry per node: NIC nodes by interface name, storage nodes by
// driver name. Requests on the
// nodes are answered by the simulated drivers; the entries only make them visible to a scan.

#include "platform/driver_paths.h"
#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"
#include "sim/models/node_model.h"
#include "sim/models/storage_node.h"

namespace skelder::sim {

void LayOutDriverNodes(const Host& host, HostWriter& out) {
  out.Folder(platform::kNicNodeDir);
  for (const Function* fn : host.functions) {
    if (!fn->interface.empty() && NodeModelFor(*fn) != nullptr) {
      out.File(std::string(platform::kNicNodeDir) + "/" + fn->interface, "");
    }
  }
  out.Folder(platform::kStorageNodeDir);
  for (const char* node : {"pwf2i", "tuo", "pwf2fc"}) {
    const StorageNodeModel* m = FindStorageNodeModel(node);
    if (storage::DriverLoaded(host, node, m->family, m->protocol, true)) {
      out.File(std::string(platform::kStorageNodeDir) + "/" + node, "");
    }
  }
}

}  // namespace skelder::sim
