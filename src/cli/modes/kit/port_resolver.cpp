#include "cli/modes/kit/port_resolver.h"

#include <cstdio>
#include <span>

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/file_ops.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/identifiers.h"
#include "cli/modes/kit/port_record_fields.h"
#include "objects/base/compare_no_case.h"
#include "objects/nic/dv_ndis_device.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortCmdsProcessor";

constexpr std::uint32_t kHoxxKinds[] = {4, 5};
constexpr std::uint32_t kNuxxKinds[] = {6};

constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;

// Reads one decimal number of at most 32 bits at `at`; false when there is none or it is wider.
bool ReadNumber(const std::string& text, std::size_t& at, std::uint32_t& value) {
  std::uint64_t number = 0;
  if (!kit::ReadDecimalDigits(text, at, 0xFFFFFFFFu, number)) return false;
  value = static_cast<std::uint32_t>(number);
  return true;
}

// The resolvers' one walk over the adapters of the accepted kinds.
std::uint32_t ResolvePort(const char* name, std::span<const std::uint32_t> kinds, const std::vector<std::string>& args,
                          std::uint8_t& portCount, std::uint8_t& portNumber, objects::DvObjPtr& adapter,
                          objects::DvPhyAdapterInfo& adapterInfo, objects::DvObjPtr& port,
                          objects::DvPhyPortInfo& portInfo) {
  const std::string owner = std::string(kOwner) + "::" + name;
  TraceLevel(1, "%s: Entered", owner.c_str());
  if (!args.empty() && IsHelpWord(args[0]) != 0) {
    TraceLevel(1, "%s: Invoking Help", owner.c_str());
    return kCmdHelpRequested;
  }
  const std::string word = args.empty() ? std::string() : args[0];
  const PortIdentifier id = ParsePortIdentifier(word);
  if (objects::CompareNoCase(id.keyword, "Port") != 0) {
    TraceLevel(4, "%s: Invalid Port identifier %s", owner.c_str(), word.c_str());
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s: Port Identifier=%s", owner.c_str(), word.c_str());
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s: Host is NULL", owner.c_str());
    return kCmdHostNotFound;
  }
  const kit::WalkQuery query = {kinds, true, owner.c_str()};
  kit::WalkStep step;
  const bool found = kit::WalkFunctions(*host, query, step, [&](kit::WalkStep& at) {
    if (at.portInfo.domain_number != id.numbers[0] || at.portInfo.bus_number != id.numbers[1] ||
        at.portInfo.device_number != id.numbers[2]) {
      return kit::WalkNext::kNext;
    }
    std::uint32_t number = kNoNumber;
    if (!NicFunctionNumber(at, owner.c_str(), number) || number != id.numbers[3]) return kit::WalkNext::kNext;
    return kit::WalkNext::kStop;
  });
  if (!found) {
    TraceLevel(1, "%s: No valid adapter found", owner.c_str());
    return kCmdAdapterNotFound;
  }
  const std::uint32_t ports = step.adapter->GetPhyPortsCount();
  const std::uint32_t maxPorts = step.adapterInfo.max_phy_ports;
  portCount = static_cast<std::uint8_t>(ports);
  portNumber = static_cast<std::uint8_t>(maxPorts == 0 ? 0 : id.numbers[3] % maxPorts);
  adapter = step.adapterObject;
  adapterInfo = step.adapterInfo;
  port = step.portObject;
  portInfo = step.portInfo;
  TraceLevel(1, "%s: Got valid Phy Port Instance=%u", owner.c_str(), step.portIndex);
  return kCmdSuccess;
}

}  // namespace

bool NicFunctionNumber(kit::WalkStep& at, const char* owner, std::uint32_t& number) {
  objects::DvObjPtr nicHolder;
  if (kit::FunctionDevice<objects::DvNdisDevice>(*at.function, &objects::DvFunction::GetNdisDevice, nicHolder) ==
      nullptr) {
    TraceLevel(1, "%s: Get Ndis device failed for instance=%u", owner, at.functionIndex);
    return false;
  }
  objects::DvFunctionInfo info;
  const objects::DvResult r = at.function->GetFunctionInfo(info);
  if (r != objects::kDvOk) {
    TraceLevel(1, "%s: Get Function Info failed for Instance=%u, err=%u", owner, at.functionIndex, r);
    return false;
  }
  number = info.uFunction;
  return true;
}

PortIdentifier ParsePortIdentifier(const std::string& word) {
  PortIdentifier id;
  id.keyword = kit::KeywordPart(word);
  std::size_t at = id.keyword.size();
  for (std::uint32_t& number : id.numbers) {
    if (at >= word.size() || word[at] != '_') break;
    ++at;
    std::uint32_t value = 0;
    if (!ReadNumber(word, at, value)) break;
    number = value;
  }
  return id;
}

std::uint32_t PortStagedFilePath(const std::string& prefix, const std::string& identifier, std::string& path) {
  const PortIdentifier id = ParsePortIdentifier(identifier);
  char text[64];
  std::snprintf(text, sizeof text, "Port_%u_%u_%u_%u", id.numbers[0], id.numbers[1], id.numbers[2], id.numbers[3]);
  return MakeStagedFilePath(prefix, text, path);
}

std::uint32_t PortResolver::GetPhyPortFromPortString(
    const std::vector<std::string>& args, std::uint8_t& portCount, std::uint8_t& portNumber,
    objects::DvObjPtr& adapter, objects::DvPhyAdapterInfo& adapterInfo, objects::DvObjPtr& port,
    objects::DvPhyPortInfo& portInfo) {
  return ResolvePort("GetPhyPortFromPortString", kit::kNicWalkKinds, args, portCount, portNumber, adapter,
                     adapterInfo, port, portInfo);
}

std::uint32_t PortResolver::GetHoxxPhyPortFromPortString(
    const std::vector<std::string>& args, std::uint8_t& portCount, std::uint8_t& portNumber,
    objects::DvObjPtr& adapter, objects::DvPhyAdapterInfo& adapterInfo, objects::DvObjPtr& port,
    objects::DvPhyPortInfo& portInfo) {
  return ResolvePort("GetHoxxPhyPortFromPortString", kHoxxKinds, args, portCount, portNumber, adapter, adapterInfo,
                     port, portInfo);
}

std::uint32_t PortResolver::GetNuxxPhyPortFromPortString(
    const std::vector<std::string>& args, std::uint8_t& portCount, std::uint8_t& portNumber,
    objects::DvObjPtr& adapter, objects::DvPhyAdapterInfo& adapterInfo, objects::DvObjPtr& port,
    objects::DvPhyPortInfo& portInfo) {
  return ResolvePort("GetNuxxPhyPortFromPortString", kNuxxKinds, args, portCount, portNumber, adapter, adapterInfo,
                     port, portInfo);
}

bool IsSfpMedia(std::uint32_t nicType, const objects::DvPhyPortInfo& portInfo,
                const objects::DvFunctionInfo& functionInfo) {
  if ((nicType == kNicTenGig || nicType == kNicCurrent) && (port::PortHwConfig(functionInfo) & (1u << 25)) != 0) return true;
  const std::uint32_t type = (port::ExtPhyConfig(portInfo) >> 8) & 0xFF;
  return type == 0x09 || type == 0x0F || type == 0xFF;
}

bool HasSecondExternalPhy(std::uint32_t nicType, const objects::DvPhyPortInfo& portInfo) {
  if (nicType != kNicTenGig) return false;
  const std::uint32_t type = (port::ExtPhy2Config(portInfo) >> 8) & 0xFF;
  return type != 0x00 && type != 0xFF;
}

}  // namespace skelder::cli
