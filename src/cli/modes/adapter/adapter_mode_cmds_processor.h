#pragma once
// The `mode` sub-mode of `adapter`: shows and changes an adapter's function mode (single-function,
// multi-function or Tkmo), and the two partition checks that every change of a NIC partition
// record passes before it is written (also run by the nparCfg and defCfg modes).

#include <cstdint>
#include <string>

#include "cli/modes/kit/command_mode.h"
#include "objects/dv_physical_adapter.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

class AdapterModeCmdsProcessor : public kit::CommandMode {
 public:
  AdapterModeCmdsProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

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
