#pragma once
// The user side of the storage drivers' management channel: each driver publishes a signature
// with a table of numbered callbacks, each taking one parameter block that starts with the
// port's host number and the driver's status (the HBA count and host-number blocks excepted).

#include "library_records.h"
#include "storage/discovery.h"
#include "storage/driver_records.h"
#include "storage/types.h"

namespace skelder::storage {

// Callback ids: the iSCSI and the FCoE drivers share 16 to 19 and 21.
enum : u64 {
  kCbHbaCount = 16,
  kCbHostNo = 17,
  kCbPciInfo = 18,
  kCbPortInfo = 19,
  kCbSessionInfo = 20,  // iSCSI
  kCbPortStats = 20,    // FCoE
  kCbTgtInfo = 21,
  kCbIscsiScsiCmd = 22,
  kCbFcfInfo = 22,      // FCoE
  kCbFcoeScsiCmd = 23,
};

// The requests whose block is {host_no, status, driver record}.
enum class MgmtRequest { kPciInfo, kPortInfo, kSessionInfo, kTgtInfo, kPortStats, kFcfInfo, kScsiCmd };

struct __attribute__((packed)) hba_count_block {
  i32 hba_cnt;
  i32 status;
};
struct __attribute__((packed)) hostno_block {
  u64 inst;  // driver instance index, in
  u32 host_no;
  u32 status;
};
static_assert(sizeof(hba_count_block) == 8 && sizeof(hostno_block) == 16);

// Attaches the process to the driver once (vmk_MgmtUserInit with the family's signature record);
// the result of the call, 0 when already attached.
int mgmt_attach(MgmtChannel& channel);

// A request whose block is {host_no, status, record of `size` bytes}: the block is allocated and
// zeroed, `record` is copied in as the request's input and the driver's record copied back out
// (a SCSI command's also when the driver failed it, for its sense). 0 success; 1 when the block
// cannot be allocated (*stat 10), the driver answers a status (*stat) or the call fails (*stat 0).
u32 mgmt_record_request(MgmtChannel& channel, MgmtRequest request, u32 host_no, void* record, u32 size, u32* stat);

u32 mgmt_get_pci_info(MgmtChannel& channel, u32 host_no, pci_info* pci, u32* stat);
// `port_info` is a record of the family's port form.
u32 mgmt_get_port_info(MgmtChannel& channel, u32 host_no, void* port_info, u32* stat);
u32 mgmt_get_sess_info(MgmtChannel& channel, u32 host_no, iscsi_session_info* psess, u32* stat);
// `ptgt` is the protocol's target record (iSCSI 384 bytes, FCoE 64).
u32 mgmt_get_tgt_info(MgmtChannel& channel, u32 host_no, void* ptgt, u32* stat);
u32 mgmt_get_port_stats(MgmtChannel& channel, u32 host_no, fcoe_port_stats* pstats, u32* stat);
u32 mgmt_get_fcf_info(MgmtChannel& channel, u32 host_no, fcoe_fcf_info* pfcf, u32* stat);

// A SCSI command's parameter block: the header and the command record (a quarter megabyte),
// which the caller fills in place, so that the record is neither copied in nor out.
struct __attribute__((packed)) scsi_cmd_block {
  u32 host_no;
  u32 status;
  channel_scsi_cmd cmd;
};
static_assert(sizeof(scsi_cmd_block) == 262444);
// Sends the command of `block` (allocated zeroed by the caller, the command record filled);
// the driver's answer stays in the block. Results as mgmt_record_request.
u32 mgmt_send_scsi_cmd(MgmtChannel& channel, u32 host_no, scsi_cmd_block* block, u32* stat);

// Open and close of a management-channel adapter: no driver call, only the hardware record's
// handle (instance + 1) and open count. 1 for a record without its hardware record.
u32 mgmt_open_adapter(MgmtChannel& channel, priv_db* pdb, u32 instance, u32* handle);
u32 mgmt_close_adapter(MgmtChannel& channel, priv_db* pdb);

}  // namespace skelder::storage
