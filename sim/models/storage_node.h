#pragma once
// Storage driver nodes (/dev/char/vmkdriver/<driver>): every request is one ioctl whose
// argument is the 64-byte request header; its request number n (the low byte of the request
// code 0xC040<type>nn) selects a row of the driver's table. The header is checked (signature,
// address mode 2, version 1, sub-code 0); the record lies at the header's address.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sim/context.h"
#include "sim/models/storage_common.h"

namespace skelder::sim {

struct StorageNodeModel;

struct StorageNodeCall {
  SimContext& ctx;
  const StorageNodeModel& model;
  const std::vector<storage::Hba>& hbas;  // the driver's HBAs, indexed by the header's hbaselect
  std::uint16_t hbaselect;
  std::uint8_t* record;

  // The selected HBA; null when the header selects none.
  const storage::Hba* Selected() const { return hbaselect < hbas.size() ? &hbas[hbaselect] : nullptr; }
};

// Answers one request: the driver status for the header (0 success), or -errno.
using StorageNodeHandler = int (*)(StorageNodeCall& call);

struct StorageNodeRequest {
  std::uint32_t n;
  const char* name;  // faults name it "storage.<n>"
  StorageNodeHandler handler;
};

struct StorageNodeModel {
  const char* node;       // "pwf2i"
  std::uint8_t type;      // request type letter
  const char* signature;  // header signature
  Family family;
  storage::Protocol protocol;
  std::span<const StorageNodeRequest> own;     // the driver's own rows, looked up first
  std::span<const StorageNodeRequest> shared;  // rows all three drivers answer alike
  bool pci_chip_rev = true;                    // its PCI record carries the chip revision
};

const StorageNodeModel& Pwf2iNodeModel();  // 10G iSCSI
const StorageNodeModel& TuoNodeModel();    // current family iSCSI
const StorageNodeModel& Pwf2fcNodeModel(); // 10G FCoE
const StorageNodeModel* FindStorageNodeModel(std::string_view node);

namespace storage_node {
// Header offsets.
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kAddrMode = 8;
inline constexpr std::size_t kVersion = 10;
inline constexpr std::size_t kSubcode = 12;
inline constexpr std::size_t kStatus = 14;
inline constexpr std::size_t kHbaSelect = 18;
inline constexpr std::size_t kRecord = 20;
inline constexpr std::size_t kHeaderSize = 64;

// Request 1: {i32 hba_cnt, i32 reserved}. Request 2: {u32 host_no, u32 reserved} of the HBA
// the header selects. Request 3: the PCI record (64 bytes), with the chip revision unless the
// model leaves it out. Request 4: the port record of the model's protocol (iSCSI: 768 bytes;
// FCoE: 512 bytes in the 10G form). A header selecting no HBA answers status 1; an index the
// HBA does not have, or an offline target, status 13.
int HbaCount(StorageNodeCall& call);
int HostNumber(StorageNodeCall& call);
int PciInfo(StorageNodeCall& call);
int PortInfo(StorageNodeCall& call);
// Request 6: the target record (iSCSI 384 bytes, FCoE 64) of the index at its offset 4.
// Request 8: a SCSI command (320 bytes) to a target and unit; the data lies at the record's
// address at 292, data_len (288) bytes long; the reply's data and sense are written back with
// their lengths.
int TargetInfo(StorageNodeCall& call);
int ScsiCommand(StorageNodeCall& call);
// Those six, as rows.
extern const std::span<const StorageNodeRequest> kSharedRequests;
// The iSCSI drivers' request 5: the session record (1024 bytes) of the index at its offset 0.
int SessionInfo(StorageNodeCall& call);
// The FCoE driver's request 5: the selected HBA's statistics (512 bytes); request 7: its
// forwarder (64 bytes).
int PortStats(StorageNodeCall& call);
int FcfInfo(StorageNodeCall& call);

// One ioctl on a storage node: checks the header and dispatches; 0 or -errno.
int Dispatch(SimContext& ctx, const StorageNodeModel& model, unsigned long request, std::uint8_t* header);
}  // namespace storage_node

}  // namespace skelder::sim
