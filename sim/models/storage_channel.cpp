// The storage drivers' management callbacks behind discovery: sessions, targets, statistics,
// the forwarder and SCSI commands, answered from the same records as on the character nodes.

#include <algorithm>
#include <cstring>

#include "sim/bytes.h"
#include "sim/models/storage_common.h"
#include "sim/models/storage_scsi.h"

namespace skelder::sim::storage {
namespace {

constexpr std::size_t kHeader = 8;  // host_no, status
constexpr std::size_t kDataRoom = 262144;

// The HBA a block's host number names, or null after answering status 1.
const Hba* Addressed(MgmtCall& call, Family family, Protocol protocol) {
  std::uint8_t* block = call.Param(0);
  const Hba* hba = FindHostNo(Hbas(call.ctx.host, family, protocol, false), GetU32(block, 0));
  if (hba == nullptr) PutU32(block, 4, 1);
  return hba;
}

int Answer(MgmtCall& call, std::uint32_t status) {
  PutU32(call.Param(0), 4, status);
  return VMK_OK;
}

}  // namespace

std::size_t StatusFieldOf(std::uint64_t callback_id) { return callback_id == 17 ? 12 : 4; }

int SessionInfo(MgmtCall& call, Family family, Protocol protocol) {
  const Hba* hba = Addressed(call, family, protocol);
  if (hba == nullptr) return VMK_OK;
  std::uint8_t* record = call.Param(0) + kHeader;
  return Answer(call, WriteIscsiSessionRecord(record, *hba, GetU32(record, 0)));
}

int TargetInfo(MgmtCall& call, Family family, Protocol protocol) {
  const Hba* hba = Addressed(call, family, protocol);
  if (hba == nullptr) return VMK_OK;
  std::uint8_t* record = call.Param(0) + kHeader;
  std::uint32_t index = GetU32(record, 4);
  return Answer(call, protocol == Protocol::kIscsi ? WriteIscsiTargetRecord(record, *hba, index)
                                                   : WriteFcoeTargetRecord(record, *hba, index));
}

int PortStats(MgmtCall& call, Family family, Protocol protocol) {
  const Hba* hba = Addressed(call, family, protocol);
  if (hba == nullptr) return VMK_OK;
  WriteFcoeStatsRecord(call.Param(0) + kHeader, *hba);
  return Answer(call, 0);
}

int FcfInfo(MgmtCall& call, Family family, Protocol protocol) {
  const Hba* hba = Addressed(call, family, protocol);
  if (hba == nullptr) return VMK_OK;
  return Answer(call, WriteFcfRecord(call.Param(0) + kHeader, *hba));
}

// The command record: lun_ext 0, tgt 4, lun 8, direction 12, cdb_len 13, cdb 14, sense_len 30,
// sense 32, data_len 288, data 292.
int SendScsi(MgmtCall& call, Family family, Protocol protocol) {
  const Hba* hba = Addressed(call, family, protocol);
  if (hba == nullptr) return VMK_OK;
  std::uint8_t* r = call.Param(0) + kHeader;
  ScsiCommand c = ReadScsiCommand(r);
  ScsiOutcome out = RunScsi(TargetsOf(*hba, protocol), c);
  std::uint32_t room = std::min<std::uint32_t>(GetU32(r, 288), kDataRoom);
  std::uint32_t written = 0;
  if (c.direction == 1) {
    written = static_cast<std::uint32_t>(std::min<std::size_t>(room, out.data.size()));
    if (written != 0) std::memcpy(r + 292, out.data.data(), written);
    PutU32(r, 288, written);
  }
  WriteSense(r, out);
  return Answer(call, out.status);
}

}  // namespace skelder::sim::storage
