#include "storage/scsi_query.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "storage/alloc.h"
#include "storage/api_status.h"
#include "storage/backend.h"
#include "storage/database.h"
#include "storage/mgmt_channel.h"
#include "storage/node_transport.h"

namespace skelder::storage {
namespace {

static_assert(offsetof(scsi_cmnd, ScsiLunNumExt) == 4 && offsetof(scsi_cmnd, Direction) == 16 &&
              offsetof(scsi_cmnd, CDB) == 18 && offsetof(scsi_cmnd, SenseLength) == 34 && offsetof(scsi_cmnd, Sense) == 36);
static_assert(offsetof(lun_info, Capacity) == 9 && offsetof(lun_info, VendorName) == 17 &&
              offsetof(lun_info, ProductName) == 33 && offsetof(lun_info, ProductRevision) == 65 &&
              offsetof(lun_info, PhysicalDrive) == 209 && offsetof(lun_info, ScsiLunNumExt) == 213);

constexpr u32 kLunRecordV1 = 213;
constexpr u32 kLunRecordV2 = sizeof(lun_info);

u32 Be32(const u8* p) { return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3]; }

u64 Be64(const u8* p) { return (u64{Be32(p)} << 32) | Be32(p + 4); }

void PutBe32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}

void Prepare(scsi_cmnd& cmd, u32 tgt, u32 lun, u32 lun_ext, u8 opcode, u8 cdb_length) {
  std::memset(&cmd, 0, sizeof cmd);
  cmd.ScsiTgtNum = tgt;
  cmd.ScsiLunNum = lun;
  cmd.ScsiLunNumExt = lun_ext;
  cmd.Direction = 1;
  cmd.SenseLength = kSenseSize;
  cmd.CDBLength = cdb_length;
  cmd.CDB[0] = opcode;
}

// The record's sense: as many bytes as the driver returned, the caller wants and the field holds.
void TakeSense(scsi_cmnd& cmd, const u8* sense, u32 returned) {
  u32 n = returned < cmd.SenseLength ? returned : cmd.SenseLength;
  if (n > kSenseSize) n = kSenseSize;
  std::memcpy(cmd.Sense, sense, n);
}

template <typename R>
void FillCommon(R& rec, const scsi_cmnd& cmd) {
  rec.lun_ext = cmd.ScsiLunNumExt;
  rec.tgt = cmd.ScsiTgtNum;
  rec.lun = cmd.ScsiLunNum;
  rec.direction = cmd.Direction == 1 || cmd.Direction == 2 ? cmd.Direction : 0;
  rec.cdb_len = cmd.CDBLength;
  std::memcpy(rec.cdb, cmd.CDB, sizeof rec.cdb);
  rec.sense_len = static_cast<u16>(cmd.SenseLength < kSenseSize ? cmd.SenseLength : kSenseSize);
}

// One field of a LUN record written at its place (a Version 1 record is shorter than the type).
template <typename T>
void Put(u8* record, std::size_t offset, const T& value) {
  std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace

u32 scsi_command(u32 handle, u32 npiv_index, scsi_cmnd* cmd, u32* data_len, u8* data) {
  const char* fn = "SendScsiCommand";
  priv_db* pdb = port_record(handle, npiv_index);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, handle, kStGeneral, "get pdb failed.");
  if (cmd == nullptr) return api_fail(fn, handle, kStInvalidParameter, "invalid parameter.");
  bool moves_data = cmd->Direction == 1 || cmd->Direction == 2;
  // Nothing is read or written through a missing length or data buffer, and no CDB beyond its
  // 16-byte field is sent.
  if (data_len == nullptr || (moves_data && data == nullptr) || cmd->CDBLength > kMaxCdbLength) {
    return api_fail(fn, handle, kStInvalidParameter, "invalid parameter.");
  }
  Backend b = backend_of(*pdb);
  const BackendTexts& texts = b.texts();
  u32 result = kOk;
  u32 stat = 0;
  if (b.on_channel()) {
    // The data travels inline in the command block: it must fit.
    if (moves_data && *data_len > kChannelDataSize) return api_fail(fn, handle, kStInvalidParameter, "invalid parameter.");
    // The record is filled in its parameter block, which the driver answers in place.
    auto* block = static_cast<scsi_cmd_block*>(storage_alloc_pages(sizeof(scsi_cmd_block)));
    if (block == nullptr) return api_fail(fn, handle, kStNoMemory, texts.scsi_alloc);
    channel_scsi_cmd* rec = &block->cmd;
    FillCommon(*rec, *cmd);
    if (moves_data) rec->data_len = *data_len;
    if (cmd->Direction == 2) std::memcpy(rec->data_buffer, data, *data_len);
    result = mgmt_send_scsi_cmd(*b.channel, pdb->host_no, block, &stat);
    if (result == kOk && stat == 0 && cmd->Direction == 1) {
      u32 n = rec->data_len < *data_len ? rec->data_len : *data_len;
      if (n > kChannelDataSize) n = kChannelDataSize;
      std::memcpy(data, rec->data_buffer, n);
    }
    TakeSense(*cmd, rec->sense, rec->sense_len);
    // The record's fields and the data either side put in: what this command may have written.
    const std::size_t moved = std::max<std::size_t>(moves_data ? *data_len : 0, rec->data_len);
    const std::size_t written = offsetof(scsi_cmd_block, cmd.data_buffer) + std::min<std::size_t>(moved, kChannelDataSize);
    storage_free_pages(block, sizeof *block, written);
  } else {
    auto* rec = static_cast<node_scsi_cmd*>(storage_alloc(sizeof(node_scsi_cmd)));
    if (rec == nullptr) return api_fail(fn, handle, kStNoMemory, texts.scsi_alloc);
    FillCommon(*rec, *cmd);
    if (moves_data) rec->data_len = *data_len;
    rec->data_addr = ptr_to_64bit(data);
    result = send_scsi_cmd(*b.node, b.fd, pdb, rec, &stat);
    TakeSense(*cmd, rec->sense, rec->sense_len);
    storage_free(rec);
  }
  if (result != kOk || stat != 0) return request_failure(fn, handle, texts.scsi_send, result, stat);
  return kOk;
}

void make_report_luns(scsi_cmnd& cmd, u32 tgt) {
  Prepare(cmd, tgt, 0, 0, 0xA0, 12);
  PutBe32(cmd.CDB + 6, kReportLunsSize);
}

void make_inquiry(scsi_cmnd& cmd, u32 tgt, u32 lun, u32 lun_ext) {
  Prepare(cmd, tgt, lun, lun_ext, 0x12, 6);
  cmd.CDB[4] = kInquirySize - 1;
}

void make_read_capacity10(scsi_cmnd& cmd, u32 tgt, u32 lun, u32 lun_ext) { Prepare(cmd, tgt, lun, lun_ext, 0x25, 10); }

void make_read_capacity16(scsi_cmnd& cmd, u32 tgt, u32 lun, u32 lun_ext) {
  Prepare(cmd, tgt, lun, lun_ext, 0x9E, 16);
  cmd.CDB[1] = 0x10;
  cmd.CDB[13] = kCapacitySize;
}

u32 report_luns_count(const u8* data) { return Be32(data) >> 3; }

u32 report_luns_entries(const u8* data, u32 size) {
  if (size < 8) return 0;
  u32 n = report_luns_count(data);
  u32 room = (size - 8) / 8;
  return n < room ? n : room;
}

void split_lun(const u8* e, u32* lun, u32* lun_ext) {
  *lun = u32{e[1]} | (u32{e[0]} << 8) | (u32{e[3]} << 16) | (u32{e[2]} << 24);
  *lun_ext = u32{e[5]} | (u32{e[4]} << 8) | (u32{e[7]} << 16) | (u32{e[6]} << 24);
}

Capacity read_capacity10(const u8* data) { return {Be32(data), Be32(data + 4)}; }

Capacity read_capacity16(const u8* data) { return {Be64(data), Be32(data + 8)}; }

TargetWork::~TargetWork() {
  storage_free(record);
  storage_free(luns);
}

bool TargetWork::allocate(const char* fn, u32 handle, u32 record_size, const char* record_text, u32* rval) {
  // Only the unit list's header is read, and target_unit_list zeroes it before each command.
  luns = static_cast<u8*>(storage_alloc_unset(kReportLunsSize));
  if (luns == nullptr) {
    *rval = api_fail(fn, handle, kStNoMemory, "pdata alloc failed.");
    return false;
  }
  record = storage_alloc(record_size);
  if (record == nullptr) {
    *rval = api_fail(fn, handle, kStNoMemory, record_text);
    return false;
  }
  return true;
}

void target_unit_list(const char* fn, u32 handle, u32 npiv_index, u32 tgt, u8* buffer) {
  // The header: what an answer shorter than it leaves of it reads as zero. The entries after it
  // are never read.
  std::memset(buffer, 0, kReportLunsHeader);
  scsi_cmnd cmd{};
  make_report_luns(cmd, tgt);
  u32 length = kReportLunsSize;
  u32 r = scsi_command(handle, npiv_index, &cmd, &length, buffer);
  if (r != 0) {
    ApiLine(kDbgError, fn, handle).text("send scsi cmd failed, rval=").hex(r);
    std::memset(buffer, 0, kReportLunsHeader);
  }
}

u32 lun_query(const char* fn, u32 handle, u32 npiv_index, u32 tgt, u32* count, lun_info** records) {
  if (count == nullptr || records == nullptr || *count == 0 || *records == nullptr) {
    return api_fail(fn, handle, kStInvalidParameter, "invalid parameter.");
  }
  auto* luns = static_cast<u8*>(storage_alloc(kReportLunsSize));
  if (luns == nullptr) return api_fail(fn, handle, kStNoMemory, "pdata alloc failed.");
  auto done = [&](u32 rval) {
    storage_free(luns);
    return rval;
  };
  scsi_cmnd cmd{};
  make_report_luns(cmd, tgt);
  u32 length = kReportLunsSize;
  u32 r = scsi_command(handle, npiv_index, &cmd, &length, luns);
  if (r != 0) {
    ApiLine(kDbgError, fn, handle).text("send scsi report luns cmd failed, rval=").hex(r);
    return done(r);
  }
  // At most the entries the buffer holds, whatever the header announces.
  u32 n = report_luns_entries(luns, kReportLunsSize);
  if (n > *count) {
    *count = n;
    ApiLine(kDbgError, fn, handle).text("invalid Lun Count value.");
    return done(api_status(kStCountTooSmall));
  }
  auto* first = reinterpret_cast<u8*>(*records);
  u32 version = 0;
  std::memcpy(&version, first, sizeof version);
  u32 stride = version == 2 ? kLunRecordV2 : kLunRecordV1;
  for (u32 i = 0; i < n; ++i) {
    u32 lun = 0;
    u32 lun_ext = 0;
    split_lun(luns + 8 + 8 * i, &lun, &lun_ext);

    u8 inquiry[kInquirySize] = {};
    make_inquiry(cmd, tgt, lun, lun_ext);
    length = kInquirySize;
    r = scsi_command(handle, npiv_index, &cmd, &length, inquiry);
    if (r != 0) {
      ApiLine(kDbgError, fn, handle).text("send scsi inquiry cmd failed for lun=").hex(lun).text(", rval=").hex(r);
      return done(r);
    }

    u8 capacity[kCapacitySize] = {};
    make_read_capacity10(cmd, tgt, lun, lun_ext);
    length = kCapacitySize;
    r = scsi_command(handle, npiv_index, &cmd, &length, capacity);
    Capacity cap = read_capacity10(capacity);
    if (r == 0 && cap.last_lba == 0xFFFFFFFF) {
      ApiLine(kDbgTrace, fn, handle).text("trying read capacity(16) cmd for lun=").hex(lun);
      std::memset(capacity, 0, sizeof capacity);
      make_read_capacity16(cmd, tgt, lun, lun_ext);
      length = kCapacitySize;
      r = scsi_command(handle, npiv_index, &cmd, &length, capacity);
      cap = read_capacity16(capacity);
    }
    if (r != 0) {
      ApiLine(kDbgError, fn, handle).text("scsi read capacity cmd failed for lun=").hex(lun).text(", rval=").hex(r);
      return done(r);
    }

    u8* rec = first + static_cast<std::size_t>(i) * stride;
    Put(rec, offsetof(lun_info, ScsiLunNum), lun);
    if (version == 2) Put(rec, offsetof(lun_info, ScsiLunNumExt), lun_ext);
    Put(rec, offsetof(lun_info, DeviceType), inquiry[0]);
    Put(rec, offsetof(lun_info, Capacity), cap.bytes());
    copy_text(rec + offsetof(lun_info, VendorName), sizeof(lun_info::VendorName), inquiry + 8, 8);
    copy_text(rec + offsetof(lun_info, ProductName), sizeof(lun_info::ProductName), inquiry + 16, 16);
    copy_text(rec + offsetof(lun_info, ProductRevision), sizeof(lun_info::ProductRevision), inquiry + 32, 4);
  }
  return done(kOk);
}

}  // namespace skelder::storage
