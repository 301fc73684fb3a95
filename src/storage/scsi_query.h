#pragma once
// SCSI commands through a storage port and what the target and LUN queries learn with them:
// REPORT LUNS, INQUIRY and READ CAPACITY (10 and 16), built and read as the SCSI standard lays
// them out. Every answer is read within its buffer, whatever lengths the device claims.

#include "library_records.h"
#include "storage/types.h"

namespace skelder::storage {

// Work buffers.
inline constexpr u32 kReportLunsSize = 16384;
inline constexpr u32 kReportLunsHeader = 8;  // the list length and 4 reserved bytes
inline constexpr u32 kMaxReportLunsEntries = (kReportLunsSize - kReportLunsHeader) / 8;  // 2047
inline constexpr u32 kInquirySize = 256;
inline constexpr u32 kCapacitySize = 32;
inline constexpr u32 kMaxCdbLength = 16;
inline constexpr u32 kSenseSize = 256;

// The record of (handle, virtual N_Port index) that the queries of a port address: liborlan
// ignores the index. Each library defines it.
priv_db* port_record(u32 handle, u32 npiv_index);

// One command through the port's back end: the exported SendScsiCommand of both libraries after
// their own checks, and what the queries send their commands with.
u32 scsi_command(u32 handle, u32 npiv_index, scsi_cmnd* cmd, u32* data_len, u8* data);

// The commands the queries send (Direction 1, SenseLength 256).
void make_report_luns(scsi_cmnd& cmd, u32 tgt);
void make_inquiry(scsi_cmnd& cmd, u32 tgt, u32 lun, u32 lun_ext);
void make_read_capacity10(scsi_cmnd& cmd, u32 tgt, u32 lun, u32 lun_ext);
void make_read_capacity16(scsi_cmnd& cmd, u32 tgt, u32 lun, u32 lun_ext);

// REPORT LUNS answers: the units the list length announces (the big-endian length / 8), and the
// entries to read of a buffer of `size` bytes (never more than it holds).
u32 report_luns_count(const u8* data);
u32 report_luns_entries(const u8* data, u32 size);
// The two halves of an 8-byte LUN, one 2-byte addressing level at a time from the least
// significant 16 bits up: lun = b0 b1 | b2 b3 (b1 in bits 0-7), lun_ext = b4 b5 | b6 b7.
void split_lun(const u8* entry, u32* lun, u32* lun_ext);

struct Capacity {
  u64 last_lba;
  u32 block_length;
  u64 bytes() const { return (last_lba + 1) * block_length; }
};
Capacity read_capacity10(const u8* data);
Capacity read_capacity16(const u8* data);

// The work buffers of a target query: the unit list (kReportLunsSize bytes, of which only the
// header is read) and the driver's zeroed target record; freed when it goes.
class TargetWork {
 public:
  TargetWork() = default;
  TargetWork(const TargetWork&) = delete;
  TargetWork& operator=(const TargetWork&) = delete;
  ~TargetWork();
  // Allocates both; when one fails, logs `fn`'s text for it and answers false with *rval the
  // allocation failure status.
  bool allocate(const char* fn, u32 handle, u32 record_size, const char* record_text, u32* rval);
  u8* luns = nullptr;
  void* record = nullptr;
};

// The unit list of target `tgt` for a target query, into `buffer` (kReportLunsSize bytes), for its
// header's count of units: a failed REPORT LUNS is only logged by `fn` and leaves a list of no
// units. The bytes after the header are as the answer left them.
void target_unit_list(const char* fn, u32 handle, u32 npiv_index, u32 tgt, u8* buffer);

// The LUN query of both libraries: the units of target `tgt` into the caller's records.
u32 lun_query(const char* fn, u32 handle, u32 npiv_index, u32 tgt, u32* count, lun_info** records);

}  // namespace skelder::storage
