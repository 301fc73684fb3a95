#include "storage/backend.h"

#include "storage/mgmt_channel.h"
#include "storage/node_transport.h"

namespace skelder::storage {

Backend backend_of(const priv_db& pdb) {
  const hw_info& hw = *pdb.hw_info;
  bool current = is_current_family_device(hw.device_id);
  ChipFamily family = current ? ChipFamily::kCurrent : ChipFamily::kTenGig;
  if (hw.native_driver == 1) {
    return {current ? BackendKind::kChannelCurrent : BackendKind::kChannelTenGig, nullptr, &mgmt_channel(family), &pdb, -1};
  }
  return {current ? BackendKind::kNodeCurrent : BackendKind::kNodeTenGig, &node_driver(family), nullptr, &pdb,
          static_cast<int>(hw.oshandle)};
}

PortForm Backend::port_form() const { return on_channel() ? channel->family.port_form : node->port_form; }

const BackendTexts& Backend::texts() const { return backend_texts(kind); }

namespace {

// A request over either transport: the channel addresses the port by its host number, the node
// by the record's driver index on the open descriptor.
template <typename R>
u32 Request(const Backend& b, R* record, u32* stat, u32 (*on_channel)(MgmtChannel&, u32, R*, u32*),
            u32 (*on_node)(const NodeDriver&, int, const priv_db*, R*, u32*)) {
  *stat = 0;
  if (b.on_channel()) return on_channel(*b.channel, b.pdb->host_no, record, stat);
  return on_node(*b.node, b.fd, b.pdb, record, stat);
}

}  // namespace

u32 backend_port_info(const Backend& b, void* port, u32* stat) { return Request(b, port, stat, mgmt_get_port_info, get_port_info); }

u32 backend_sess_info(const Backend& b, iscsi_session_info* sess, u32* stat) {
  return Request(b, sess, stat, mgmt_get_sess_info, get_sess_info);
}

u32 backend_tgt_info(const Backend& b, void* tgt, u32* stat) { return Request(b, tgt, stat, mgmt_get_tgt_info, get_tgt_info); }

u32 backend_port_stats(const Backend& b, fcoe_port_stats* stats, u32* stat) {
  return Request(b, stats, stat, mgmt_get_port_stats, get_port_stats);
}

u32 backend_fcf_info(const Backend& b, fcoe_fcf_info* fcf, u32* stat) { return Request(b, fcf, stat, mgmt_get_fcf_info, get_fcf_info); }

}  // namespace skelder::storage
