// The storage drivers' records for the queries behind discovery: iSCSI sessions (one per target,
// in order) and targets, FCoE targets, port statistics and the FCoE forwarder.

#include <cstdio>
#include <string>

#include "sim/bytes.h"
#include "sim/models/storage_common.h"

namespace skelder::sim::storage {
namespace {

// Handed out by reference for virtual N_Ports, so it has to outlive the call; a local would
// dangle.
const std::vector<StorageTarget> kNone;

// The initiator session id of a session, as hexadecimal text.
std::string Isid(std::uint32_t index) {
  char text[16];
  // Twelve hex digits plus the terminator fill the records' 13-byte fields exactly: index 10 gives
  // 40000137000a. The mask holds the width, so indexes 65536 apart share an id.
  std::snprintf(text, sizeof text, "40000137%04x", index & 0xFFFF);
  return text;
}

}  // namespace

// The protocol must match the one the HBA was listed under, since the iscsi or fcoe part is used
// without a check.
const std::vector<StorageTarget>& TargetsOf(const Hba& hba, Protocol protocol) {
  if (protocol == Protocol::kIscsi) return hba.fn->iscsi->targets;
  return hba.vport == 0 ? hba.fn->fcoe->targets : kNone;
}

std::uint32_t OnlineTargets(const Hba& hba, Protocol protocol) {
  std::uint32_t n = 0;
  // A count, not an index bound: with targets 0 and 2 online and 1 offline it is 2, yet index 2 is
  // valid and index 1 answers kNoSuchIndex.
  for (const StorageTarget& t : TargetsOf(hba, protocol)) n += t.online ? 1 : 0;
  return n;
}

std::uint32_t WriteIscsiSessionRecord(std::uint8_t* r, const Hba& hba, std::uint32_t index) {
  const std::vector<StorageTarget>& targets = TargetsOf(hba, Protocol::kIscsi);
  // Checked before the record is cleared, so a refusal leaves it untouched; the size test comes
  // first to guard the element access.
  if (index >= targets.size() || !targets[index].online) return kNoSuchIndex;
  const Function& fn = *hba.fn;
  const StorageTarget& t = targets[index];
  std::memset(r, 0, kIscsiSessionRecordSize);
  PutU32(r, 0, index);
  // The host number in the upper half keeps equal indexes on different HBAs apart: host 33, index
  // 2 gives 0x0000002100000002.
  PutU64(r, 4, (std::uint64_t{hba.host_no} << 32) | index);
  PutText(r, 12, 256, IscsiName(fn));
  PutU16(r, 268, 3260);
  if (fn.ipv4.present) std::memcpy(r + 270, fn.ipv4.address.data(), 4);
  std::memcpy(r + 292, fn.mac.data(), 6);
  PutText(r, 298, 256, t.iqn);
  PutU16(r, 554, t.port);
  std::memcpy(r + 556, t.address.data(), 4);
  PutText(r, 584, 13, Isid(index));
  PutU32(r, 597, t.session_state);
  // Of the session counters: the negotiated parameters (InitialR2T, MaxOutstandingR2T,
  // ImmediateData, FirstBurstLength, MaxBurstLength, DataPDUInOrder, DataSequenceInOrder),
  // num_active_conn and max_conns, cid and iscsi_cid.
  PutU32(r, 617 + 4 * 25, 1);
  PutU32(r, 617 + 4 * 26, 1);
  PutU32(r, 617 + 4 * 27, 1);
  // In bytes; iSCSI does not let the first burst exceed the maximum burst, so keep this at or
  // below the next value.
  PutU32(r, 617 + 4 * 28, 65536);
  PutU32(r, 617 + 4 * 29, 262144);
  PutU32(r, 617 + 4 * 32, 1);
  PutU32(r, 617 + 4 * 33, 1);
  PutU32(r, 617 + 4 * 36, 1);
  PutU32(r, 617 + 4 * 37, 1);
  PutU32(r, 801 + 4 * 9, index);
  PutU32(r, 801 + 4 * 10, index);
  return 0;
}

std::uint32_t WriteIscsiTargetRecord(std::uint8_t* r, const Hba& hba, std::uint32_t index) {
  const std::vector<StorageTarget>& targets = TargetsOf(hba, Protocol::kIscsi);
  if (index >= targets.size() || !targets[index].online) return kNoSuchIndex;
  const StorageTarget& t = targets[index];
  std::memset(r, 0, kIscsiTargetRecordSize);
  PutU32(r, 0, 0);
  PutU32(r, 4, index);
  PutText(r, 8, 256, t.iqn);
  std::memcpy(r + 264, t.mac.data(), t.mac.size());
  PutText(r, 270, 13, Isid(index));
  PutU16(r, 283, t.port);
  std::memcpy(r + 285, t.address.data(), 4);
  // Counts all described units, including those REPORT LUNS still holds back.
  PutU32(r, 309, static_cast<std::uint32_t>(t.luns.size()));
  return 0;
}

std::uint32_t WriteFcoeTargetRecord(std::uint8_t* r, const Hba& hba, std::uint32_t index) {
  const std::vector<StorageTarget>& targets = TargetsOf(hba, Protocol::kFcoe);
  // TargetsOf gives a virtual N_Port an empty list, so each index is refused there.
  if (index >= targets.size() || !targets[index].online) return kNoSuchIndex;
  const StorageTarget& t = targets[index];
  std::memset(r, 0, kFcoeTargetRecordSize);
  PutU32(r, 0, 0);
  PutU32(r, 4, index);
  PutU64(r, 8, t.wwnn);
  PutU64(r, 16, t.wwpn);
  PutU32(r, 24, t.port_id);
  PutU16(r, 28, 2);  // online
  return 0;
}

void WriteFcoeStatsRecord(std::uint8_t* r, const Hba& hba) {
  std::memset(r, 0, kFcoeStatsRecordSize);
  // Thirty counters: the described ones of the physical port, the others telling the HBAs and
  // the counters apart.
  const auto& described = hba.fn->fcoe->stats;
  for (std::size_t k = 0; k < kFcoeStatCount; ++k) {
    const bool given = hba.vport == 0 && k < described.size() && described[k].has_value();
    // Without a described value, the fifth counter (k = 4) on host 33 reads 5 * 1000 + 33 = 5033.
    // A virtual N_Port gets such values even where the physical port has described ones.
    PutU64(r, 8 * k, given ? *described[k] : (k + 1) * 1000 + hba.host_no);
  }
}

std::uint32_t WriteFcfRecord(std::uint8_t* r, const Hba& hba) {
  if (!FcoeOnline(hba)) return kNoSuchIndex;
  const MacAddress& mac = hba.fn->mac;
  std::memset(r, 0, kFcfRecordSize);
  PutU32(r, 0, 0);
  PutU64(r, 4, hba.fn->fcoe->fcf_switch_name);
  PutU64(r, 12, hba.fn->fcoe->fcf_fabric_name);
  PutU32(r, 20, 0x0EFC00);
  PutU16(r, 24, 1);
  std::memcpy(r + 26, hba.fn->fcoe->fcf_mac.data(), 6);
  // The first three bytes repeat the 0x0EFC00 stored at offset 20, so change both together; the
  // rest come from the port's MAC: 00:11:22:33:44:55 becomes 0e:fc:00:33:44:55.
  std::uint8_t fcoe_mac[6] = {0x0e, 0xfc, 0x00, mac[3], mac[4], mac[5]};
  std::memcpy(r + 32, fcoe_mac, 6);
  PutU8(r, 38, 1);
  PutU8(r, 39, 128);
  PutU32(r, 42, 8000);
  PutU8(r, 46, 1);
  return 0;
}

}  // namespace skelder::sim::storage
