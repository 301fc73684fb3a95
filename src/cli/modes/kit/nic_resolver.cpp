#include "cli/modes/kit/nic_resolver.h"

#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/kit/identifiers.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

constexpr kit::WalkQuery kResolverWalk = {kit::kNicWalkKinds, true, "NdisCmdsProcessor::GetNdisDeviceFromVmnicName"};

}  // namespace

std::uint32_t GetNdisDeviceFromVmnicName(const std::vector<std::string>& args, NicFunction& found) {
  const char* owner = kResolverWalk.owner;
  TraceLevel(1, "%s: Entered", owner);
  std::string wanted;
  if (!args.empty()) {
    if (IsHelpWord(args[0]) != 0) {
      TraceLevel(1, "%s: Invoking Help", owner);
      return kCmdHelpRequested;
    }
    wanted = args[0];
  }
  const auto host = kit::OpenHost();
  if (host == nullptr) {
    TraceLevel(4, "%s: Host is NULL", owner);
    return kCmdHostNotFound;
  }
  const bool matched = kit::WalkFunctions(*host, kResolverWalk, found.step, [&](kit::WalkStep& at) {
    found.nicObject = nullptr;
    found.nic = kit::FunctionDevice<objects::DvNdisDevice>(*at.function, &objects::DvFunction::GetNdisDevice,
                                                          found.nicObject);
    if (found.nic == nullptr) {
      TraceLevel(1, "%s: Get NIC device failed for instance=%u", owner, at.functionIndex);
      return kit::WalkNext::kNext;
    }
    found.functionInfo = objects::DvFunctionInfo{};
    if (at.function->GetFunctionInfo(found.functionInfo) != objects::kDvOk) {
      TraceLevel(1, "%s: Get function info failed for instance=%u", owner, at.functionIndex);
      return kit::WalkNext::kNext;
    }
    const std::string name = kit::VmnicNameOf(found.functionInfo.sTitle);
    if (name.empty()) {
      TraceLevel(1, "%s: NIC device with empty vmnic name for instance=%u", owner, at.functionIndex);
      return kit::WalkNext::kNext;
    }
    if (!kit::SameIdentifier(wanted, name)) return kit::WalkNext::kNext;
    TraceLevel(1, "%s: NIC Device Instance=%u", owner, at.functionIndex);
    return kit::WalkNext::kStop;
  });
  if (matched) return kCmdSuccess;
  found.nicObject = nullptr;
  found.nic = nullptr;
  TraceLevel(1, "%s: No valid adapter found", owner);
  return kCmdAdapterNotFound;
}

std::uint32_t FindNicOrAnswer(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                              const kit::GetAnswer& answer, NicFunction& found, const kit::FieldList& extra) {
  const std::uint32_t s = GetNdisDeviceFromVmnicName(args, found);
  if (s != kCmdSuccess) {
    TraceLevel(1, "%s: GetNdisDeviceFromVmnicName failed with error=%u", answer.owner, s);
    kit::WriteGetFailure(mode, outputMode, answer, s, extra);
  }
  return s;
}

}  // namespace skelder::cli
