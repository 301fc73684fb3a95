#include "cli/modes/dmi/physical_port_dmi_cmds_processor.h"

#include <span>

#include "cli/cmd_status.h"
#include "cli/modes/dmi/dmi_display.h"
#include "cli/modes/kit/resolved_port.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "PhysicalPortDMICmdsProcessor";

enum : std::uint32_t { kIdGet = 0, kIdGetRaw = 1, kIdHelp = 2, kIdGetCli = 3, kIdGetRawCli = 4 };

using Mode = PhysicalPortDMICmdsProcessor;
constexpr const char* kDecoded = "Get Kolvan Physical Port SFP DMI information";
constexpr const char* kRaw = "Get Kolvan Physical Port SFP DMI information as raw hex data";
constexpr CmdRow kRows[] = {
    {"get", kDecoded, kIdGet, &kit::RunBody<&Mode::CmdGetCommon, kOutputXml>, false},
    {"getraw", kRaw, kIdGetRaw, &kit::RunBody<&Mode::CmdGetRawCommon, kOutputXml>, false},
    {"help", "List of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", kDecoded, kIdGetCli, &kit::RunBody<&Mode::CmdGetCommon, kOutputText>},
    {"getrawcli", kRaw, kIdGetRawCli, &kit::RunBody<&Mode::CmdGetRawCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {{kIdGetCli, "Usage: get [port identifier]\r\n"},
                                      {kIdGetRawCli, "Usage: getraw [port identifier]\r\n"}};
constexpr kit::ModeTable kTable = {kOwner, "port dmi", kRows, kIdHelp, kUsages};


using Display = std::uint32_t (*)(Serializer& out, std::uint32_t mode, const DmiModuleData& module);

// The one body of both commands: the port resolved and gated, the module read, then `display`.
std::uint32_t Common(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                     const char* method, Display display) {
  TraceLevel(1, "%s::%s: Entered", kOwner, method);
  const auto fail = [&](std::uint32_t status) {
    DisplayDmiError(mode, status, outputMode);
    return status;
  };
  ResolvedPort at;
  if (const std::uint32_t r = at.Resolve(args); r != kCmdSuccess) {
    TraceLevel(1, "%s::%s: Get phy port failed err=%d", kOwner, method, r);
    return fail(r);
  }
  if (at.adapterInfo.nic_type != kNicCurrent || at.Port() == nullptr) {
    TraceLevel(1, "%s::%s: Adapter not supported, nic_type=%d", kOwner, method, at.adapterInfo.nic_type);
    return fail(kCmdFeatureNotSupported);
  }
  DECODED_SFP_DATA data{};
  if (const objects::DvResult e = at.Port()->GetPhyPortDMIData(data); e != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get phy port DMI Data failed err=%d", kOwner, method, e);
    return fail(kCmdReadError);
  }
  const DmiModuleData module = {std::span<const std::uint8_t, 256>(data.a0), std::span<const std::uint8_t, 256>(data.a2),
                                data.module_status};
  const std::uint32_t status = display(mode, outputMode, module);
  if (status == kCmdSuccess) TraceLevel(1, "%s::%s: Exiting", kOwner, method);
  return status;
}

}  // namespace

PhysicalPortDMICmdsProcessor::PhysicalPortDMICmdsProcessor(void* context, const std::string& name,
                                                           const std::string& option, const std::string& description,
                                                           std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

std::uint32_t PhysicalPortDMICmdsProcessor::CmdGetCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                         std::uint32_t outputMode) {
  return Common(mode, args, outputMode, "CmdGetCommon", &DisplayDMIInfo);
}

std::uint32_t PhysicalPortDMICmdsProcessor::CmdGetRawCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                            std::uint32_t outputMode) {
  return Common(mode, args, outputMode, "CmdGetRawCommon", &DisplayRawDMIInfo);
}

}  // namespace skelder::cli
