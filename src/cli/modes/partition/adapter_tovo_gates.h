#pragma once
// Whether a Tovo board's firmware allows NIC partitioning: the nparCfg commands and the `mode` set
// command ask before they partition one. The gates are the adapter mode's static members as well:
// AdapterCmdsProcessor derives from TovoNParGates.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "objects/base/dv_obj_ptr.h"
#include "objects/adapter/dv_physical_adapter.h"

namespace skelder::cli {

struct TovoNParGates {
  // The current family's from boot code version 8.30 on (firmware version 0); the 10G family's
  // fixed Tovar boards from management firmware "MFW2 7.15" on (version 19), every other adapter
  // at once. False when the versions cannot be read or lack the entry.
  static bool IsNuxxTovoNPARSupported(objects::DvObjPtr& adapter);
  static bool IsHoxxTovoNPARSupported(const objects::DvPhyAdapterInfo& info, objects::DvObjPtr& adapter);
};

// Reads up to numbers.size() unsigned decimal numbers joined by '.' from `at` (blanks before
// each allowed): every number is set to 0 first, a number of more than 32 bits is not read, and
// reading stops at the first one not read. The count read.
std::size_t ReadVersionNumbers(const std::string& text, std::size_t at, std::span<std::uint32_t> numbers);

}  // namespace skelder::cli
