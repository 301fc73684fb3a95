#pragma once
// The two partition checks that every change of a NIC partition record passes before it is
// written: the `mode` set command, the nparCfg staging and apply commands and the defCfg apply run
// them. The `mode` sub-mode carries them as its own static members (AdapterModeCmdsProcessor
// derives from PartitionChecks); the other modes call them here.

#include <cstdint>

#include "objects/adapter/dv_physical_adapter.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

struct PartitionChecks {
  // The partition checks of the 10G and the current family. Functions belong to port
  // i mod max(ports, 2); the port rules examine ports 0 to 3 only (the counters have four
  // entries), so a function on a higher port is checked alone. Without `adjust` the first broken
  // rule answers 16 (storage functions), 17 (virtual-function allocation), 18 (port bandwidth sum)
  // or 49 (relative above maximum bandwidth), the record keeping what was normalised by then;
  // with it the record is corrected in place and 0 answered. Pure functions of the adapter's
  // information and the record.
  static std::uint32_t ValidateNPar(const objects::DvPhyAdapterInfo& info, NIC_PART_CFG& cfg, bool adjust);
  // `applyModeDefaults`: functions without storage get their allocation and, on Varden boards,
  // functions 0 to 7 (all 16 with `epMode`) are enabled with Ethernet and the others disabled.
  static std::uint32_t ValidateNParNuxx(const objects::DvPhyAdapterInfo& info, NUXX_NIC_PART_CFG& cfg, bool epMode,
                                        bool applyModeDefaults, bool adjust);
};

}  // namespace skelder::cli
