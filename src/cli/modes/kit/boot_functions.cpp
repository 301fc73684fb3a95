#include "cli/modes/kit/boot_functions.h"

#include "runtime/trace.h"

namespace skelder::cli::kit {

objects::DvBootCfgInfo BootCfgOfFunction(const objects::DvPhyPortInfo& portInfo, std::uint32_t function) {
  objects::DvBootCfgInfo cfg;
  cfg.BusNo = portInfo.bus_number;
  cfg.DeviceNo = portInfo.device_number;
  cfg.DomainNo = portInfo.domain_number;
  cfg.FunctionNo = function;
  return cfg;
}

bool ClearBootProtocol(objects::DvPhysicalPort& port, const objects::DvPhyPortInfo& portInfo,
                       std::uint32_t function, const char* owner) {
  objects::DvBootCfgInfo cfg = BootCfgOfFunction(portInfo, function);
  if (const objects::DvResult r = port.GetBootCfgInfo(cfg); r != objects::kDvOk) {
    TraceLevel(4, "%s: GetBootCfgInfo of function %u failed with error=%u", owner, function, r);
    return false;
  }
  if (cfg.BootProtocol == objects::kBootNone) return false;
  cfg.BootProtocol = objects::kBootNone;
  if (const objects::DvResult r = port.SetBootCfgInfo(cfg); r != objects::kDvOk) {
    TraceLevel(4, "%s: SetBootCfgInfo of function %u failed with error=%u", owner, function, r);
    return false;
  }
  TraceLevel(1, "%s: boot protocol of function %u set to none", owner, function);
  return true;
}

std::optional<std::uint32_t> FirstPartitionOfPort(const NUXX_NIC_PART_CFG& parts, std::uint32_t portCount,
                                                  std::uint32_t portIndex, std::uint8_t personality) {
  if (portCount == 0) return std::nullopt;
  for (std::uint32_t i = 0; i < std::size(parts.func); ++i) {
    if (i % portCount == portIndex && (parts.func[i].flags & personality) != 0) return i;
  }
  return std::nullopt;
}

}  // namespace skelder::cli::kit
