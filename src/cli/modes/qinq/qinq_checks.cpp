#include "cli/modes/qinq/qinq_checks.h"

#include <bit>

#include "cli/cmd_status.h"
#include "cli/modes/qinq/qinq_staged_file.h"
#include "runtime/trace.h"

namespace skelder::cli::qinq {
namespace {

constexpr const char* kOwner = "AdapterQinQCmdsProcessor";

std::uint32_t Missing(const char* routine, const char* what, std::uint32_t number) {
  TraceLevel(kTraceDebug, "%s::%s: Unable to read %s %u from file", kOwner, routine, what, number);
  return kCmdFileError;
}

}  // namespace

std::uint32_t ValidateVlanIdPool(const kit::StagedLines& lines, std::uint8_t ports, std::uint32_t partitionFlags,
                                 const LivePools& live) {
  static constexpr const char* kName = "ValidateVlanIdPool";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kName);
  const bool multiFunction = MultiFunction(partitionFlags);
  std::string collected;
  for (std::uint32_t p = 0; p < ports; ++p) {
    const std::optional<std::uint32_t> mode = StagedNumber(lines, PortModeKey(p), 8);
    if (!mode) return Missing(kName, "VLAN Mode for port", p);
    if (*mode == kNormal || *mode == kQinQ) continue;
    for (std::uint32_t f : FunctionsOfPort(p, ports, multiFunction)) {
      const std::optional<std::string> id = lines.Value(VlanIdKey(f));
      if (!id) return Missing(kName, "VLAN ID for function", f);
      const std::optional<std::string> pool = StagedPool(lines, f, live);
      if (!pool) return Missing(kName, "VLAN ID Pool from file for function", f);
      if (!pool->empty()) collected += *pool + ",";
      // The id as the file holds it; a number that reads as 0 is no id.
      if (StagedNumber(lines, VlanIdKey(f), 16).value_or(0) != 0) collected += *id + ",";
    }
  }
  TraceLevel(kTraceDebug, "%s::%s: final data string of %zu characters", kOwner, kName, collected.size());
  VlanBitmap inUse{};
  if (const std::uint32_t status = AsciiToVlanBmap(inUse, collected); status != kCmdSuccess) {
    TraceLevel(kTraceDebug, "%s::%s: AsciiToVlanBmap failed", kOwner, kName);
    return status;
  }
  std::int32_t count = 0;
  for (std::uint8_t byte : inUse) count += std::popcount(byte);
  if (count > kMaxVlanIdsInUse) {
    TraceLevel(kTraceDebug, "%s::%s: VLAN ID Pool Count=%d, max supported=%d", kOwner, kName, count, kMaxVlanIdsInUse);
    return kTooManyVlanIds;
  }
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, kName);
  return kCmdSuccess;
}

std::uint32_t ValidateVlanModeSettings(const kit::StagedLines& lines, std::uint8_t ports,
                                       std::uint32_t partitionFlags, const LivePools& live) {
  static constexpr const char* kName = "ValidateVlanModeSettings";
  TraceLevel(kTraceInformation, "%s::%s: Entered", kOwner, kName);
  const bool multiFunction = MultiFunction(partitionFlags);
  std::int32_t total = 0;
  for (std::uint32_t p = 0; p < ports; ++p) {
    const std::optional<std::uint32_t> mode = StagedNumber(lines, PortModeKey(p), 8);
    if (!mode) return Missing(kName, "VLAN Mode for port", p);
    if (*mode == kNormal) continue;
    for (std::uint32_t f : FunctionsOfPort(p, ports, multiFunction)) {
      const std::optional<std::uint32_t> id = StagedNumber(lines, VlanIdKey(f), 16);
      if (!id) return multiFunction ? Missing(kName, "VLAN ID for function", f) : Missing(kName, "VLAN ID for port", p);
      if (*id != 0) continue;
      if (*mode == kQinQ) {
        TraceLevel(kTraceDebug, "%s::%s: VLAN ID must be non-zero for QinQ mode%s", kOwner, kName,
                   multiFunction ? " in NPAR" : "");
        return kQinQWithoutVlanId;
      }
      if (*mode != kFiltering) continue;
      const std::optional<std::string> pool = StagedPool(lines, f, live);
      if (!pool) return Missing(kName, "VLAN ID Pool from file for function", f);
      const std::int32_t count = GetVlanIdPoolCount(*pool, 0);
      if (count == kInvalidPoolCount) {
        TraceLevel(kTraceDebug, "%s::%s: VLAN ID Pool value is 0 or greater than 4094", kOwner, kName);
        return kCmdInvalidParam;
      }
      total += count;
      if (total > kMaxVlanIdsInUse) {
        TraceLevel(kTraceDebug, "%s::%s: VLAN ID Pool Count=%d, max supported=%d", kOwner, kName, total,
                   kMaxVlanIdsInUse);
        return kTooManyVlanIds;
      }
      if (count == 0) {
        TraceLevel(kTraceDebug,
                   "%s::%s: Atleast one valid VLAN ID value should be present in VLAN-ID or VLAN-ID Pool", kOwner,
                   kName);
        return kFilteringWithoutVlanIds;
      }
    }
  }
  TraceLevel(kTraceInformation, "%s::%s: Exiting", kOwner, kName);
  return kCmdSuccess;
}

}  // namespace skelder::cli::qinq
