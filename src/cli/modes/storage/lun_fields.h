#pragma once
// The "LunInfoList" structure both storage modes show for one LUN: its 64-bit number, capacity
// in MB, the inquiry texts and the name of its SCSI peripheral device type. The two query
// libraries hand out LUN records of one layout, so one writer serves both.

#include <cstdint>
#include <string>

#include "cli/modes/kit/answer_writer.h"
#include "objects/base/adapter_fields.h"

namespace skelder::cli::storage {

// The name of a SCSI peripheral device type byte; "Unknown" past the table.
const char* DeviceTypeName(std::uint8_t deviceType);

// Bytes to MB as the answers count them: two divisions, by 1024 and by 1000, remainders dropped.
constexpr std::uint64_t CapacityInMb(std::uint64_t bytes) { return bytes / 1024 / 1000; }

// The LUN number of a record: the extension in the high 32 bits, the number in the low ones.
constexpr std::uint64_t LunNumber(std::uint32_t high, std::uint32_t low) {
  return (std::uint64_t{high} << 32) | low;
}

struct LunValues {
  std::uint64_t number;
  std::uint64_t capacity;
  std::uint8_t deviceType;
  std::string vendor;
  std::string product;
  std::string revision;
};

kit::FieldList LunInfoFields(const LunValues& lun);

// The values of a query library's LUN record (TAMSIN_LUN_INFO or ORLAN_LUN_INFO).
template <class LunRecord>
LunValues LunValuesOf(const LunRecord& r) {
  return {LunNumber(r.ScsiLunNumExt, r.ScsiLunNum), r.Capacity, r.DeviceType,
          objects::FieldText(r.VendorName), objects::FieldText(r.ProductName), objects::FieldText(r.ProductRevision)};
}

}  // namespace skelder::cli::storage
