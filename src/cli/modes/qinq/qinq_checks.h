#pragma once
// The checks of a whole QinQ staged file, run over its lines as they stand (set) or as a staging
// command would leave them (setportcfg, setfunccfg: nothing is written when they fail).

#include <cstdint>

#include "cli/modes/kit/staged_file.h"
#include "cli/modes/qinq/qinq_staged_file.h"

namespace skelder::cli::qinq {

// The VLAN ids in use on the ports in Filtering mode (every pool and non-zero VLAN id of their
// functions), counted once each, are at most 256: 0; 19 a port's mode or a function's id or pool
// missing (a pool of `live` counts for a function without its line); 6 an id or pool text the
// bitmap reader refuses; 17 more than 256 ids.
std::uint32_t ValidateVlanIdPool(const kit::StagedLines& lines, std::uint8_t ports, std::uint32_t partitionFlags,
                                 const LivePools& live = {});

// Every function of a QinQ port has a VLAN id, and every function of a Filtering port a VLAN id
// or a pool of its own, the pools of those relying on them alone at most 256 ids together: 0; 19
// an entry missing; 8 a QinQ function without an id; 6 a pool naming id 0 or one above 4094; 17
// the pools' total past 256; 12 a Filtering function with neither. A pool of `live` counts for
// a function without its line.
std::uint32_t ValidateVlanModeSettings(const kit::StagedLines& lines, std::uint8_t ports,
                                       std::uint32_t partitionFlags, const LivePools& live = {});

}  // namespace skelder::cli::qinq
