#pragma once
// What the defCfg commands read of the adapter they found: the gates, and the live configuration
// from the first function of the matched port whose records read (the partition record; on the
// 10G family also the port's resource record, then those of the functions on the later ports).

#include <cstdint>
#include <map>

#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "objects/base/dv_obj_ptr.h"

namespace skelder::cli {

enum class DefCfgCommand : std::uint8_t { kGet, kSetFile, kSet };

// The gates after the resolver, traced under `body`: 40 a Tovo board in Fsgt mode; for set 35 a
// board on which default RDMA protocols are refused; 35 an adapter of more than four ports; for
// setFile and set 35 when the matched function lies on a one-gigabit port. 0 when all pass.
std::uint32_t DefCfgGates(const DefCfgTarget& target, DefCfgCommand command, const char* body);

// The functions entered in a PortResCfgMap, by the same numbers.
using DefCfgFunctions = std::map<std::uint32_t, objects::DvObjPtr>;

struct DefCfgLive {
  enum class Outcome : std::uint8_t {
    kNone,         // no function's records read: `status`
    kPartitioned,  // the partition record names a multi-function mode
    kReadOnly,     // (setFile, set) a Tovo 10G board in single-function mode
    kRead,         // the records below
  };
  Outcome outcome = Outcome::kNone;
  // The last failed read's status; 21 when no function got to a read.
  std::uint32_t status = 21;
  PortResCfgMap map;          // 10G: the function read, then those of the later ports
  DefCfgFunctions functions;  // 10G: the function of each entry of `map`
  NUXX_NIC_PART_CFG nuxx{};   // current family: the partition record
  objects::DvObjPtr function; // the function whose records read
};

// Walks the matched port's functions that have a NIC device and readable information.
DefCfgLive ReadDefCfgLive(const DefCfgTarget& target, DefCfgCommand command, const char* body);

}  // namespace skelder::cli
