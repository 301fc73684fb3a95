/*
 * Plays the SCSI targets behind a port: a command is read from the front of a record, run against
 * the described targets, and its sense written back to the record. RunScsi settles a missing or
 * offline target first, then REPORT LUNS, then the unit lookup, then the unit's described sense
 * bytes, and only then the remaining commands. The one thing it changes between commands is a
 * target's count of REPORT LUNS.
 */
#include "sim/models/storage_scsi.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sim/bytes.h"
#include "sim/models/storage_common.h"

namespace skelder::sim::storage {
namespace {

constexpr std::uint8_t kReportLuns = 0xA0;
constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kServiceActionIn16 = 0x9E;
constexpr std::uint8_t kReadCapacity16 = 0x10;

// Most significant byte first: 0x1234 in 4 bytes is 00 00 12 34. The vector must already reach off
// + bytes.
void PutBe(std::vector<std::uint8_t>& out, std::size_t off, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[off + i] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
}

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Fixed-format sense data of a check condition.
ScsiOutcome Check(std::uint8_t key, std::uint8_t asc) {
  ScsiOutcome out;
  out.status = kCheckCondition;
  out.sense.assign(18, 0);
  out.sense[0] = 0x70;
  out.sense[2] = key;
  // The number of sense bytes after this one: 18 - 8 = 10.
  out.sense[7] = 10;
  out.sense[12] = asc;
  return out;
}

void Text(std::vector<std::uint8_t>& out, std::size_t off, std::size_t size, const std::string& text) {
  std::memset(out.data() + off, ' ', size);
  std::memcpy(out.data() + off, text.data(), std::min(size, text.size()));
}

}  // namespace

// Unit 300 (0x12C) becomes 41 2C; the driver's word for it is 0x412C, which DecodeLun splits into
// method 1, high 1 and low 0x2C, giving 300 again.
std::array<std::uint8_t, 8> EncodeLun(std::uint16_t lun) {
  std::array<std::uint8_t, 8> e{};
  e[0] = lun < 256 ? 0 : static_cast<std::uint8_t>(0x40 | ((lun >> 8) & 0x3F));
  e[1] = static_cast<std::uint8_t>(lun & 0xFF);
  return e;
}

bool DecodeLun(std::uint32_t lun, std::uint32_t lun_ext, std::uint16_t* unit) {
  if ((lun >> 16) != 0 || lun_ext != 0) return false;  // more than one addressing level
  std::uint32_t method = (lun >> 14) & 3;
  std::uint32_t high = (lun >> 8) & 0x3F;
  std::uint32_t low = lun & 0xFF;
  if (method == 0 && high == 0) {
    *unit = static_cast<std::uint16_t>(low);  // peripheral device addressing, bus 0
    return true;
  }
  // A flat address of a unit below 256 is refused, matching EncodeLun, which never makes one.
  if (method == 1 && high != 0) {
    *unit = static_cast<std::uint16_t>((high << 8) | low);  // flat space addressing
    return true;
  }
  return false;
}

ScsiCommand ReadScsiCommand(const std::uint8_t* r) {
  ScsiCommand c;
  c.lun_ext = GetU32(r, 0);
  c.tgt = GetU32(r, 4);
  c.lun = GetU32(r, 8);
  c.direction = GetU8(r, 12);
  // The cap keeps the copy inside cdb; bytes beyond a shorter command stay zero.
  c.cdb_len = std::min<std::uint8_t>(GetU8(r, 13), 16);
  std::memcpy(c.cdb, r + 14, c.cdb_len);
  return c;
}

void WriteSense(std::uint8_t* r, const ScsiOutcome& out) {
  std::size_t sense = std::min<std::size_t>(out.sense.size(), 256);
  // Clears old sense too; the 256 bytes end at 288, where the command record's data length starts.
  std::memset(r + 32, 0, 256);
  if (sense != 0) std::memcpy(r + 32, out.sense.data(), sense);
  PutU16(r, 30, static_cast<std::uint16_t>(sense));
}

ScsiOutcome RunScsi(const std::vector<StorageTarget>& targets, const ScsiCommand& c) {
  if (c.tgt >= targets.size() || !targets[c.tgt].online) {
    ScsiOutcome out;
    out.status = kNoSuchIndex;
    return out;
  }
  const StorageTarget& target = targets[c.tgt];
  std::uint8_t op = c.cdb_len > 0 ? c.cdb[0] : 0;
  if (op == kReportLuns && c.cdb_len >= 12) {
    ScsiOutcome out;
    // The count is what makes a unit appear late: hidden_reports of 2 keeps it out of the first
    // two answers and lists it in the third.
    const std::uint32_t report = target.reports++;
    std::vector<std::uint16_t> listed;
    for (const StorageLun& l : target.luns) {
      if (report >= l.hidden_reports) listed.push_back(l.lun);
    }
    out.data.assign(8 + 8 * listed.size(), 0);
    PutBe(out.data, 0, 8 * listed.size(), 4);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      std::array<std::uint8_t, 8> entry = EncodeLun(listed[i]);
      std::memcpy(out.data.data() + 8 + 8 * i, entry.data(), entry.size());
    }
    std::size_t allocation = Be32(c.cdb + 6);
    // Cut after the list length is written, so the header still tells the full size: three units
    // give 24 even if only 16 bytes are returned.
    if (out.data.size() > allocation) out.data.resize(allocation);
    return out;
  }
  const StorageLun* lun = nullptr;
  std::uint16_t unit = 0;
  if (DecodeLun(c.lun, c.lun_ext, &unit)) {
    for (const StorageLun& l : target.luns) {
      // There is no break, so the last of several entries with the same number wins.
      if (l.lun == unit) lun = &l;
    }
  }
  if (lun == nullptr) return Check(0x05, 0x25);  // logical unit not supported
  if (!lun->sense.empty()) {
    ScsiOutcome out;
    out.status = kCheckCondition;
    out.sense = lun->sense;
    return out;
  }
  ScsiOutcome out;
  if (op == kInquiry && c.cdb_len >= 6) {
    out.data.assign(36, 0);
    out.data[0] = lun->type;
    out.data[2] = 5;
    out.data[3] = 2;
    // The number of bytes after this one: 36 - 5 = 31.
    out.data[4] = 31;
    Text(out.data, 8, 8, lun->vendor);
    Text(out.data, 16, 16, lun->product);
    Text(out.data, 32, 4, lun->revision);
    std::size_t allocation = c.cdb[4] | (static_cast<std::size_t>(c.cdb[3]) << 8);
    if (out.data.size() > allocation) out.data.resize(allocation);
    return out;
  }
  if (op == kReadCapacity10 && c.cdb_len >= 10) {
    out.data.assign(8, 0);
    // A unit of 0 blocks reports 0, since 0 - 1 would wrap to the largest value.
    std::uint64_t last = lun->blocks == 0 ? 0 : lun->blocks - 1;
    // A last block too large for 4 bytes is given as 0xFFFFFFFF, which tells the caller to use
    // READ CAPACITY (16).
    PutBe(out.data, 0, last > 0xFFFFFFFFULL ? 0xFFFFFFFFULL : last, 4);
    PutBe(out.data, 4, lun->block_size, 4);
    return out;
  }
  if (op == kServiceActionIn16 && c.cdb_len >= 16 && (c.cdb[1] & 0x1F) == kReadCapacity16) {
    out.data.assign(32, 0);
    PutBe(out.data, 0, lun->blocks == 0 ? 0 : lun->blocks - 1, 8);
    PutBe(out.data, 8, lun->block_size, 4);
    std::size_t allocation = Be32(c.cdb + 10);
    if (out.data.size() > allocation) out.data.resize(allocation);
    return out;
  }
  // Also reached by a known command whose CDB is too short.
  return Check(0x05, 0x20);  // invalid command operation code
}

}  // namespace skelder::sim::storage
