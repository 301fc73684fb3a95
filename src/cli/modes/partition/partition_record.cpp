/*
 * Walks a port's functions in index order and returns the first partition record that reads,
 * together with the function it came from. A function that fails a step is skipped, while a status
 * from the caller's check ends the walk at once. The result starts empty and its function fields
 * are filled only after a successful read.
 */
#include "cli/modes/partition/partition_record.h"

#include <limits>

#include "runtime/trace.h"

namespace skelder::cli {

PartitionRead ReadPartitionRecord(objects::DvPhysicalPort& port, std::uint32_t nicType, const PartitionWalk& walk) {
  PartitionRead out;
  // The facades take 16-bit indexes: nothing beyond them can be asked for.
  constexpr std::uint32_t kLastIndex = std::numeric_limits<std::uint16_t>::max();
  // The 32-bit counter can pass 65535 and end the loop, where a 16-bit one would wrap to 0.
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= kLastIndex; ++i) {
    objects::DvObjPtr functionObject;
    objects::DvResult result = port.GetFunction(static_cast<std::uint16_t>(i), functionObject);
    objects::DvFunction* function = functionObject.As<objects::DvFunction>();
    if (result != objects::kDvOk || function == nullptr) {
      TraceLevel(1, "%s::%s: Get function failed for instance=%d, err=%d", walk.owner, walk.body, static_cast<int>(i),
                 static_cast<int>(result));
      continue;
    }
    objects::DvObjPtr nic;
    result = function->GetNdisDevice(nic);
    if (result != objects::kDvOk || !nic) {
      TraceLevel(1, "%s::%s: Get Ndis device failed for instance=%d, err=%d", walk.owner, walk.body,
                 static_cast<int>(i), static_cast<int>(result));
      continue;
    }
    objects::DvFunctionInfo functionInfo;
    if (walk.needFunctionInfo && function->GetFunctionInfo(functionInfo) != objects::kDvOk) continue;
    if (nicType != kNicTenGig && nicType != kNicCurrent) continue;
    // Runs once for each function that gets this far, so it can be called again after a failed
    // read.
    if (walk.beforeRead) {
      if (const std::optional<std::uint32_t> refused = walk.beforeRead(*function)) {
        out.stopped = true;
        out.status = *refused;
        return out;
      }
    }
    NParRecord record;
    if (nicType == kNicTenGig) {
      TraceLevel(1, "%s::%s: Got Hoxx adapter", walk.owner, walk.body);
      record.hoxx.version = 5;
      result = function->GetNicPartCfg(record.hoxx);
    } else {
      TraceLevel(1, "%s::%s: Got Nuxx adapter", walk.owner, walk.body);
      record.nuxx.version = 8;
      result = function->GetNUXXNicPartCfg(record.nuxx);
    }
    // Overwritten by each read: if function 0 fails and function 1 succeeds, the earlier error is
    // gone.
    out.status = result;
    if (result != objects::kDvOk) {
      TraceLevel(1,
                 nicType != kNicTenGig ? "%s::%s: Get GetNUXXNicPartCfg failed for instance=%d, err=%d"
                 : walk.tenGigFailureSaysGet ? "%s::%s: Get GetNicPartCfg failed for instance=%d, err=%d"
                                             : "%s::%s: GetNicPartCfg failed for instance=%d, err=%d",
                 walk.owner, walk.body, static_cast<int>(i), static_cast<int>(result));
      continue;
    }
    out.read = true;
    out.functionObject = functionObject;
    out.function = function;
    out.index = i;
    out.functionInfo = functionInfo;
    out.record = record;
    return out;
  }
  // No record was read. Callers must test `read`, since the status is also 0 when no read was
  // tried.
  return out;
}

}  // namespace skelder::cli
