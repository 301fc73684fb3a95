#pragma once
// The SCSI targets behind a storage port, as far as the query libraries ask them: REPORT LUNS,
// INQUIRY and READ CAPACITY (10 and 16). Any other command, or any command to a unit the
// description gives sense bytes, ends in a check condition.

#include <array>
#include <cstdint>
#include <vector>

#include "sim/description/storage_targets.h"

namespace skelder::sim::storage {

struct ScsiCommand {
  std::uint32_t tgt = 0;
  std::uint32_t lun = 0;      // the LUN's first two addressing levels, as the drivers carry it
  std::uint32_t lun_ext = 0;  // its last two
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

// A unit's 8-byte LUN in REPORT LUNS: peripheral device addressing below 256, flat space
// addressing from 256 on; and back from the driver's two halves (byte 1 in bits 0-7, byte 0 in
// bits 8-15, byte 3 in 16-23, byte 2 in 24-31; bytes 4 to 7 likewise in lun_ext), false for an
// address of another form.
std::array<std::uint8_t, 8> EncodeLun(std::uint16_t lun);
bool DecodeLun(std::uint32_t lun, std::uint32_t lun_ext, std::uint16_t* unit);

// The command fields both transports' command records start with: lun_ext 0, tgt 4, lun 8,
// direction 12, cdb_len 13, cdb 14 (at most 16 bytes taken).
ScsiCommand ReadScsiCommand(const std::uint8_t* record);
// The outcome's sense into the record: sense_len at 30, up to 256 bytes at 32.
void WriteSense(std::uint8_t* record, const ScsiOutcome& outcome);

ScsiOutcome RunScsi(const std::vector<StorageTarget>& targets, const ScsiCommand& command);

}  // namespace skelder::sim::storage
