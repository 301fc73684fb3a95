#pragma once
// The SCSI targets behind a storage port, as far as the query libraries ask them: REPORT LUNS,
// INQUIRY and READ CAPACITY (10 and 16). Any other command, or any command to a unit the
// description gives sense bytes, ends in a check condition.

#include <cstdint>
#include <vector>

#include "sim/description/storage_targets.h"

namespace skelder::sim::storage {

struct ScsiCommand {
  std::uint32_t tgt = 0;
  std::uint32_t lun = 0;
  std::uint8_t direction = 0;  // 0 none, 1 from the device, 2 to the device
  std::uint8_t cdb_len = 0;
  std::uint8_t cdb[16] = {};
};

struct ScsiOutcome {
  std::uint32_t status = 0;  // the driver's: 0, kCheckCondition, or kNoSuchIndex
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> sense;
};

inline constexpr std::uint32_t kCheckCondition = 2;

ScsiOutcome RunScsi(const std::vector<StorageTarget>& targets, const ScsiCommand& command);

}  // namespace skelder::sim::storage
