#pragma once
// The driver back end that serves an adapter, chosen anew for every exported call from the
// adapter's hardware record: the management channel of its chip family when the record says it
// is a native driver's port, else the character node of its family's driver (with the node
// descriptor of the open adapter). The requests of the exported queries go through here.

#include "library_records.h"
#include "storage/discovery.h"
#include "storage/driver_records.h"
#include "storage/types.h"

namespace skelder::storage {

enum class BackendKind { kChannelCurrent, kChannelTenGig, kNodeCurrent, kNodeTenGig };

// The log texts that differ by back end.
struct BackendTexts {
  const char* scsi_alloc;   // the SCSI command record cannot be allocated
  const char* scsi_send;    // the SCSI command failed (then the status and " errno=")
  const char* tgt_alloc;    // the driver's target record cannot be allocated
  const char* sess_alloc;   // liborlan: the session record
  const char* stats_alloc;  // libtamsin: the statistics record
};

struct Backend {
  BackendKind kind;
  const NodeDriver* node;  // node back ends
  MgmtChannel* channel;    // channel back ends
  const priv_db* pdb;      // the record the requests are for
  int fd;                  // node back ends: the open adapter's descriptor

  bool on_channel() const { return channel != nullptr; }
  bool current_family() const { return kind == BackendKind::kChannelCurrent || kind == BackendKind::kNodeCurrent; }
  PortForm port_form() const;
  const BackendTexts& texts() const;
};

Backend backend_of(const priv_db& pdb);

// Each library's drivers and texts (defined in its folder).
const NodeDriver& node_driver(ChipFamily family);
MgmtChannel& mgmt_channel(ChipFamily family);
const BackendTexts& backend_texts(BackendKind kind);

// The requests; 0 success, 1 failure with the driver's status in *stat (0 when the call itself
// failed). `port` is a record of the back end's port form; `tgt` the protocol's target record.
u32 backend_port_info(const Backend& b, void* port, u32* stat);
u32 backend_sess_info(const Backend& b, iscsi_session_info* sess, u32* stat);
u32 backend_tgt_info(const Backend& b, void* tgt, u32* stat);
u32 backend_port_stats(const Backend& b, fcoe_port_stats* stats, u32* stat);
u32 backend_fcf_info(const Backend& b, fcoe_fcf_info* fcf, u32* stat);

}  // namespace skelder::storage
