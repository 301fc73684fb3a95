#pragma once
// The `mode` sub-mode of `adapter`: shows and changes an adapter's function mode (single-function,
// multi-function or Tkmo) and, on Varden current-family boards, its EP mode. `set` stages
// nothing: it reads the adapter's partition record, sets the mode word, lets the partition check
// correct the rest and writes it at once (effective after a reboot). The two partition checks
// that every change of a NIC partition record passes before it is written are the mode's static
// members too (PartitionChecks: the nparCfg and defCfg modes run them as well). Answers are one
// "ConfigurationMode" structure.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/partition/adapter_partition_validation.h"
#include "cli/serializer.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

class AdapterModeCmdsProcessor : public kit::CommandMode, public PartitionChecks {
 public:
  AdapterModeCmdsProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0 with the mode word of the first partition record a function of the port
  // hands out; 5, 6, 14, 21 from the resolver, 35 for the second gigabit family, 40 a Tovo board
  // in Fsgt mode, 13 when no record reads.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // set and setcli: the identifier, the mode word ("Single-Function", "Multi-Function", "Tkmo",
  // any case) and, for current-family Varden boards, --ep-mode/-e Enabled|Disabled (the empty
  // word: off). 0 once written; otherwise the refusal (4, 5, 6, 13, 14, 20, 21, 35, 40, 45) with
  // nothing written.
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // The failure answer: ["Reboot Required"], the status's "Message" and "Mode" "Unknown".
  static void DisplayError(Serializer& out, std::uint32_t status, std::uint32_t outputMode, bool withReboot,
                           bool rebootRequired);

  // The mode words of a record's mode flags: the 10G family's (bits 0 and 1 multi-function) and
  // the current family's (bit 0); bit 2 Tkmo, 0 single-function, anything else "Unknown".
  static const char* TenGigModeWord(std::uint32_t flags);
  static const char* CurrentModeWord(std::uint32_t flags);
};

}  // namespace skelder::cli
