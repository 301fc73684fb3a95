// The SCSI answers the unit queries read, with any content: a REPORT LUNS list is read within
// its buffer whatever length its header announces (at most 2047 entries), each entry splits
// into its two halves, and READ CAPACITY answers give a capacity.
//
// Input: the answer's bytes, exactly as long as the buffer the device filled.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "storage/scsi_query.h"

using skelder::fuzz::Check;
namespace storage = skelder::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > storage::kReportLunsSize) return 0;
  // A buffer of the answer's own size, so that a read past it is caught.
  std::vector<std::uint8_t> answer(data, data + size);
  auto length = static_cast<storage::u32>(size);
  storage::u32 entries = storage::report_luns_entries(answer.data(), length);
  Check(entries <= storage::kMaxReportLunsEntries, "at most 2047 entries");
  Check(entries == 0 || 8 + 8 * static_cast<std::size_t>(entries) <= size, "the entries lie in the buffer");
  storage::u32 lun = 0;
  storage::u32 lun_ext = 0;
  for (storage::u32 i = 0; i < entries; ++i) storage::split_lun(answer.data() + 8 + 8 * i, &lun, &lun_ext);
  if (size >= storage::kCapacitySize) {
    storage::Capacity ten = storage::read_capacity10(answer.data());
    storage::Capacity sixteen = storage::read_capacity16(answer.data());
    Check(ten.last_lba <= 0xFFFFFFFFu, "READ CAPACITY (10) has a 32-bit address");
    (void)ten.bytes();
    (void)sixteen.bytes();
  }
  return 0;
}
