#pragma once
// Requests on a storage driver's character node: one ioctl per request, whose argument is the
// 64-byte request header carrying the address of the request's record; the driver reads and
// fills the record in place and writes its status into the header. A driver status other than 0
// wins over the ioctl's own result.

#include "library_records.h"
#include "storage/discovery.h"
#include "storage/driver_records.h"
#include "storage/types.h"

namespace skelder::storage {

struct __attribute__((packed)) node_ioctl {
  u8 signature[8];
  u16 addrmode;         // 2: the record address is a 64-bit value
  u16 version;          // 1
  u16 subcode;          // 0
  u32 status;           // the driver's: 0 success
  u16 hbaselect;        // the port: the low 16 bits of the instance record's drvr_inst
  u64 ioctlstructaddr;  // the record
  u8 reserved3[36];
};
static_assert(sizeof(node_ioctl) == 64);

// Request numbers n of the ioctl codes 0xC040<type>nn.
enum : u8 {
  kNodeHbaCount = 1,
  kNodeHostNo = 2,
  kNodePciInfo = 3,
  kNodePortInfo = 4,
  kNodeSessionInfo = 5,  // liborlan
  kNodePortStats = 5,    // libtamsin
  kNodeTgtInfo = 6,
  kNodeFcfInfo = 7,      // libtamsin
  kNodeScsiCmd = 8,
};

// The ioctl code of request n: a read-and-write request with a 64-byte argument.
unsigned long node_request_code(const NodeDriver& driver, u8 n);

// Fills a header for a record (hbaselect from pdb when given); 1 only for a null header.
u32 setup_ioctl_struct(const NodeDriver& driver, u16 subcmd, void* resp_ptr, const priv_db* pdb, node_ioctl* header);

// The requests; `handle` is the node's open descriptor. 0 success, 1 failure; *stat gets the
// driver's status.
u32 get_hba_count(const NodeDriver& driver, int handle, i32* hba_count);
u32 get_hostno(const NodeDriver& driver, const priv_db* pdb, int handle, u32* host_no);
u32 get_pci_info(const NodeDriver& driver, int handle, const priv_db* pdb, pci_info* pci, u32* stat);
// `port_info` is a record of the driver's port form (discovery.h).
u32 get_port_info(const NodeDriver& driver, int handle, const priv_db* pdb, void* port_info, u32* stat);
u32 get_sess_info(const NodeDriver& driver, int handle, const priv_db* pdb, iscsi_session_info* psess, u32* stat);
u32 get_tgt_info(const NodeDriver& driver, int handle, const priv_db* pdb, void* ptgt, u32* stat);
u32 get_port_stats(const NodeDriver& driver, int handle, const priv_db* pdb, fcoe_port_stats* pstats, u32* stat);
u32 get_fcf_info(const NodeDriver& driver, int handle, const priv_db* pdb, fcoe_fcf_info* pfcf, u32* stat);
u32 send_scsi_cmd(const NodeDriver& driver, int handle, const priv_db* pdb, node_scsi_cmd* pcmd, u32* stat);

}  // namespace skelder::storage
