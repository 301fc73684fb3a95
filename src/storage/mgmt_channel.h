#pragma once
// The user side of the storage drivers' management channel: each driver publishes a signature
// with a table of numbered callbacks, each taking one parameter block that starts with the
// port's host number and the driver's status (the HBA count and host-number blocks excepted).

#include "library_records.h"
#include "storage/discovery.h"
#include "storage/driver_records.h"
#include "storage/types.h"

namespace skelder::storage {

// Callback ids.
enum : u64 {
  kCbHbaCount = 16,
  kCbHostNo = 17,
  kCbPciInfo = 18,
  kCbPortInfo = 19,
};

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
// zeroed, `record` is copied in as the request's input and the driver's record copied back out.
// 0 success, 1 failure; *stat the driver's status (10 when the block cannot be allocated).
u32 mgmt_record_request(MgmtChannel& channel, u64 callback_id, u32 host_no, void* record, u32 size, u32* stat);

u32 mgmt_get_pci_info(MgmtChannel& channel, u32 host_no, pci_info* pci, u32* stat);
// `port_info` is a record of the family's port form.
u32 mgmt_get_port_info(MgmtChannel& channel, u32 host_no, void* port_info, u32* stat);

}  // namespace skelder::storage
