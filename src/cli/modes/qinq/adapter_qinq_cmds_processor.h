#pragma once
// The `qinq` sub-mode of `adapter`: the VLAN table of a 10G adapter (a VLAN mode per port; a VLAN
// id, priority and pool of ids per function), staged in "/tmp/QinQ_<identifier>" by setportcfg and
// setfunccfg and written to the adapter by set.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/qinq/qinq_staged_file.h"

namespace skelder::cli {

class AdapterQinQCmdsProcessor : public kit::CommandMode {
 public:
  AdapterQinQCmdsProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // get and getcli: 0; the adapter check's 5, 6, 13, 14, 21, 35, 36.
  static std::uint32_t CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // setportcfg and setportcfgcli (identifier, port, --vlan-mode/-m Normal|Filtering|QinQ): 0
  // staged and shown; the check's statuses; 6, 17, 19, 37.
  static std::uint32_t CmdSetPortCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                           std::uint32_t outputMode);
  // setfunccfg and setfunccfgcli (identifier, function, --vlan-id/-d, --vlan-priority/-p,
  // --vlan-id-pool/-l): 0 staged and shown; the check's statuses; 6, 17, 19, 37, 47.
  static std::uint32_t CmdSetFuncCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                           std::uint32_t outputMode);
  // set and setcli: 0 written, shown as read back, the staged file removed; the check's statuses;
  // 19 no staged file or an entry missing; 6, 8, 12, 17 the staged file refused; 20 the write
  // refused; 13 the read-back.
  static std::uint32_t CmdSetCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);

  // What setportcfg stages for the staged lines of an adapter of `ports` ports in the partition
  // mode: 0 with `changes` (none without a mode option); 6 no or a bad port word, or a mode word
  // other than the three; 19 an id entry missing; 37 a QinQ port's functions sharing an id.
  static std::uint32_t UpdatePortQinQFile(const std::vector<std::string>& args, std::uint8_t ports,
                                          std::uint32_t partitionFlags, const kit::StagedLines& lines,
                                          kit::ChangeSet& changes);
  // What setfunccfg stages: 0 with `changes`; 6 no or a bad function word, a value that is not a
  // number within its limit, a pool that is not ids of 1 to 4094 and ranges with one separator
  // between items (qinq::TypedPool) or is longer than a line holds; 17
  // more than 256 ids; 19 an entry missing; 37 an id another function of a QinQ port holds; 47 a
  // Normal port, or a pool for a QinQ port. A pool of `live` counts for a function without its
  // line.
  static std::uint32_t UpdateFuncQinQFile(const std::vector<std::string>& args, std::uint8_t ports,
                                          std::uint32_t partitionFlags, const kit::StagedLines& lines,
                                          kit::ChangeSet& changes, const qinq::LivePools& live = {});
};

}  // namespace skelder::cli
