// setportcfg of the nparCfg mode: a port's flow control staged in the NIC partition file.

#include "cli/cmd_line_parser.h"
#include "cli/cmd_status.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/port_resolver.h"
#include "cli/modes/npar_cfg/adapter_npar_staging.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using namespace npar_staging;

constexpr const char* kClass = "AdapterNParCfgCmdsProcessor";
constexpr const char* kUpdate = "UpdateNParPortCfgFile";

constexpr std::uint64_t kAuto = 0;
constexpr kit::WordValue kFlowControlWords[] = {
    {kAuto, "Auto"}, {1, "Tx"}, {2, "Rx"}, {3, "Rx/Tx"}, {4, "Disabled"},
};

}  // namespace

std::uint32_t AdapterNParCfgCmdsProcessor::UpdateNParPortCfgFile(const std::vector<std::string>& args,
                                                                 const objects::DvPhyAdapterInfo& info,
                                                                 const objects::DvPhyPortInfo& portInfo,
                                                                 const objects::DvFunctionInfo& functionInfo,
                                                                 kit::ChangeSet& changes) {
  if (args.size() < 2) {
    TraceLevel(4, "%s::%s: Invalid number of arguments", kClass, kUpdate);
    return kCmdInvalidParam;
  }
  std::uint8_t port = 0;
  if (!kit::ReadDecimalWord(args[1], port) || port >= info.max_phy_ports) {
    TraceLevel(4, "%s::%s: Invalid port number %s", kClass, kUpdate, args[1].c_str());
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s::%s: Got port number=%u", kClass, kUpdate, static_cast<unsigned>(port));
  std::vector<std::string> words = args;
  std::string value;
  if (CmdLineParser::GetOptionValue(words, "--flow-control", "-f", value) == 0) {
    TraceLevel(1, "%s::%s: no flow control given", kClass, kUpdate);
    return kCmdSuccess;
  }
  if (info.nic_type == kNicCurrent) {
    TraceLevel(4, "%s::%s: flow control is read-only on this adapter", kClass, kUpdate);
    return kCmdReadOnly;
  }
  if (value.empty()) {
    TraceLevel(1, "%s::%s: no flow-control word, nothing changed", kClass, kUpdate);
    return kCmdSuccess;
  }
  const kit::WordValue* word = kit::FindWord(kFlowControlWords, value);
  if (word == nullptr) {
    TraceLevel(4, "%s::%s: unknown flow-control word %s", kClass, kUpdate, value.c_str());
    return kCmdInvalidParam;
  }
  if (word->value == kAuto && info.nic_type == kNicTenGig && IsSfpMedia(info.nic_type, portInfo, functionInfo)) {
    TraceLevel(4, "%s::%s: Auto flow control is not supported on an SFP port", kClass, kUpdate);
    return kCmdFeatureNotSupported;
  }
  const std::string key = FlowControlKey(port);
  changes[key] = std::to_string(word->value);
  TraceLevel(1, "%s::%s: Key=%s, Value=%s", kClass, kUpdate, key.c_str(), changes[key].c_str());
  return kCmdSuccess;
}

std::uint32_t AdapterNParCfgCmdsProcessor::CmdSetPortCfgCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                               std::uint32_t outputMode) {
  return RunStaging(mode, args, outputMode, NParCommand::kSetPortCfg, "CmdSetPortCfgCommon",
                    [](const std::vector<std::string>& words, NParTarget& target, const kit::StagedFile&,
                       kit::ChangeSet& changes) {
                      return UpdateNParPortCfgFile(words, target.found.step.adapterInfo, target.found.step.portInfo,
                                                   target.functionInfo, changes);
                    });
}

}  // namespace skelder::cli
