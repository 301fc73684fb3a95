/*
 * Turns one ioctl on a storage driver node into a table lookup and a filled record. Dispatch
 * checks the request code and header, then Answer gives an injected fault the first say, finds the
 * row for the request number and runs its handler on the record the header points to. Handlers
 * return a negative errno, which becomes the ioctl's result, or a driver status of zero or more,
 * which Answer stores in the header while the ioctl itself succeeds.
 */
#include "sim/models/storage_node.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <algorithm>

#include "sim/bytes.h"
#include "sim/journal.h"
#include "sim/models/storage_scsi.h"

namespace skelder::sim {
namespace storage_node {

// Does not go through Selected(), so a driver without HBAs still answers, with a count of 0.
int HbaCount(StorageNodeCall& call) {
  PutU32(call.record, 0, static_cast<std::uint32_t>(call.hbas.size()));
  PutU32(call.record, 4, 0);
  return 0;
}

int HostNumber(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  PutU32(call.record, 0, hba->host_no);
  PutU32(call.record, 4, 0);
  return 0;
}

int PciInfo(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  storage::WritePciRecord(call.record, *hba, call.model.pci_chip_rev);
  return 0;
}

int PortInfo(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  if (call.model.protocol == storage::Protocol::kIscsi) {
    storage::WriteIscsiPortRecord(call.record, *hba, call.model.node);
  } else {
    storage::WriteFcoePortRecord(call.record, *hba, storage::FcoeForm::kTenGig, call.model.node);
  }
  return 0;
}

int TargetInfo(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  // Taken out before the writer runs, which clears the whole record and puts the index back at the
  // same offset. A refused index leaves the record as the caller sent it.
  std::uint32_t index = GetU32(call.record, 4);
  if (call.model.protocol == storage::Protocol::kIscsi) {
    return static_cast<int>(storage::WriteIscsiTargetRecord(call.record, *hba, index));
  }
  return static_cast<int>(storage::WriteFcoeTargetRecord(call.record, *hba, index));
}

int SessionInfo(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  return static_cast<int>(storage::WriteIscsiSessionRecord(call.record, *hba, GetU32(call.record, 0)));
}

int PortStats(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  storage::WriteFcoeStatsRecord(call.record, *hba);
  return 0;
}

int FcfInfo(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  return static_cast<int>(storage::WriteFcfRecord(call.record, *hba));
}

int ScsiCommand(StorageNodeCall& call) {
  const storage::Hba* hba = call.Selected();
  if (hba == nullptr) return 1;
  std::uint8_t* r = call.record;
  storage::ScsiCommand c = storage::ReadScsiCommand(r);
  storage::ScsiOutcome out = storage::RunScsi(storage::TargetsOf(*hba, call.model.protocol), c);
  std::uint32_t room = GetU32(r, 288);
  auto* data = AddressAt(r, 292);
  std::uint32_t written = 0;
  // A read copies no more than the caller has room for: 36 bytes of INQUIRY data into a room of 20
  // gives 20. The null check sits inside, so a command with no data to return needs no buffer.
  if (c.direction == 1 && !out.data.empty()) {
    if (data == nullptr) return -EFAULT;
    written = static_cast<std::uint32_t>(std::min<std::size_t>(room, out.data.size()));
    std::memcpy(data, out.data.data(), written);
  }
  // A read reports the bytes copied, 0 if there were none; other directions get their length back
  // unchanged.
  PutU32(r, 288, c.direction == 1 ? written : room);
  storage::WriteSense(r, out);
  return static_cast<int>(out.status);
}

namespace {
constexpr StorageNodeRequest kSharedRows[] = {
    {1, "HBA count", HbaCount},
    {2, "host number", HostNumber},
    {3, "PCI information", PciInfo},
    {4, "port information", PortInfo},
    {6, "target information", TargetInfo},
    {8, "SCSI command", ScsiCommand},
};
}  // namespace

// constinit rules out run-time initialisation, so code in another file that copies this span
// during start-up finds it already filled.
constinit const std::span<const StorageNodeRequest> kSharedRequests{kSharedRows};

namespace {

const StorageNodeRequest* FindRow(const StorageNodeModel& model, std::uint32_t n) {
  // The driver's own rows come first, so one of them overrides a shared row with the same number.
  for (std::span<const StorageNodeRequest> table : {model.own, model.shared}) {
    for (const StorageNodeRequest& row : table) {
      if (row.n == n) return &row;
    }
  }
  return nullptr;
}

int Answer(SimContext& ctx, const StorageNodeModel& model, std::uint32_t n, const std::string& name,
           std::uint8_t* header) {
  // Asked before the row lookup, so a fault can also answer a request number that has no row.
  if (const Fault* f = ctx.faults.Hit({model.node}, name)) {
    if (f->effect == Fault::Effect::kDriverStatus) {
      PutU32(header, kStatus, static_cast<std::uint32_t>(f->value));
      return 0;
    }
    return f->effect == Fault::Effect::kErrno ? -f->value : (f->effect == Fault::Effect::kBusy ? -EBUSY : -EIO);
  }
  const StorageNodeRequest* row = FindRow(model, n);
  if (row == nullptr) return -EOPNOTSUPP;
  std::uint8_t* record = AddressAt(header, kRecord);
  if (record == nullptr) return -EFAULT;
  StorageNodeCall call{ctx, model, storage::Hbas(ctx.host, model.family, model.protocol, true),
                       GetU16(header, kHbaSelect), record};
  int status = row->handler(call);
  if (status < 0) return status;
  PutU32(header, kStatus, static_cast<std::uint32_t>(status));
  return 0;
}

}  // namespace

int Dispatch(SimContext& ctx, const StorageNodeModel& model, unsigned long request, std::uint8_t* header) {
  // In the ioctl encoding 0xC040 means read and write with a 64-byte argument, the header. With
  // type 0x50, request 3 is 0xC0405003.
  unsigned long prefix = 0xC0400000UL | (static_cast<unsigned long>(model.type) << 8);
  if ((request & 0xFFFFFF00UL) != prefix) return -ENOTTY;
  auto n = static_cast<std::uint32_t>(request & 0xFF);
  char signature[8] = {};
  // Zero-padded to eight bytes because the comparison covers all eight: a shorter signature must
  // be followed by zeros in the header.
  std::memcpy(signature, model.signature, strnlen(model.signature, sizeof signature));
  if (std::memcmp(header + kSignature, signature, 8) != 0 || GetU16(header, kAddrMode) != 2 ||
      GetU16(header, kVersion) != 1 || GetU16(header, kSubcode) != 0) {
    return -EINVAL;
  }
  // The request's name only matters to faults and the journal.
  const bool named = !ctx.faults.empty() || Journal().enabled();
  const std::string name = named ? "storage." + std::to_string(n) : std::string();
  int rc = Answer(ctx, model, n, name, header);
  // Only an errno is recorded as a result; a nonzero driver status goes in as 0. Requests refused
  // above never get here.
  if (named) Journal().RecordNode({model.node, name, GetU16(header, kHbaSelect), 0, 0, rc < 0 ? rc : 0});
  return rc;
}

}  // namespace storage_node

const StorageNodeModel* FindStorageNodeModel(std::string_view node) {
  const StorageNodeModel* models[] = {&Pwf2iNodeModel(), &TuoNodeModel(), &Pwf2fcNodeModel()};
  for (const StorageNodeModel* m : models) {
    if (node == m->node) return m;
  }
  return nullptr;
}

}  // namespace skelder::sim
