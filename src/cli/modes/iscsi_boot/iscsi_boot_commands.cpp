// The thirteen commands of the iscsibootcfg mode: each resolves the port its first word names
// (the earlier families' resolver) and answers that this family does not support the feature.

#include <array>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot/iscsi_boot_keys.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/port_resolver.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace ten_gig_iscsi_boot {
namespace {

using Mode = PhysicalPortISCSIBootCfgCmdsProcessor;

const StatusTextTable kTexts = {
    {kCmdParamError, "Failed, Parameter Error"},
    {kCmdInvalidParam, "Failed, Invalid Parameter"},
    {kCmdReadError, "Failed, Cfg Read Error"},
    {kCmdHostNotFound, "Failed, Host Not Found"},
    {kCmdFileError, "Failed, File Error"},
    {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
    {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
    {kCmdFunctionNotFound, "Failed, Function Not Found"},
    {kCmdFeatureNotSupported, "Failed, Feature not supported"},
    {kCmdFsgtManaged, "Failed, Feature not supported in Fsgt config"},
    {kCmdTkmoNotSupported, "Failed, Feature Not Supported in Tkmo Mode"},
    {kCmdValueTooLarge, "Failed, Parameter size greater than max allowed"},
};
const kit::GetAnswer kAnswer = {"ISCSIBootConfiguration", "ISCSIBootInfo", "ISCSIBootInfoList", kTexts, kOwner};

enum : std::uint32_t {
  kIdGet = 0,
  kIdSetGenParams = 1,
  kIdSetInitParams = 2,
  kIdSetTgtParams = 3,
  kIdSetMpioParams = 4,
  kIdSet = 5,
  kIdHelp = 6,
  kIdGetCli = 7,
  kIdSetGenParamsCli = 8,
  kIdSetInitParamsCli = 9,
  kIdSetTgtParamsCli = 10,
  kIdSetMpioParamsCli = 11,
  kIdSetCli = 12,
};
constexpr const char* kGetText = "get Kolvan Physical Port iSCSI Boot Configuration";
constexpr const char* kSetGenText = "set Kolvan Physical Port iSCSI Boot Configuration General Parameters in a file";
constexpr const char* kSetInitText = "set Kolvan Physical Port iSCSI Boot Configuration Initiator Parameters in a file";
constexpr const char* kSetTgtText = "set Kolvan Physical Port iSCSI Boot Configuration Target Parameters in a file";
constexpr const char* kSetMpioText = "set Kolvan Physical Port iSCSI Boot Configuration MPIO Parameters in a file";
constexpr const char* kSetText = "set Kolvan Physical Port iSCSI Boot Configuration";

template <kit::CommandBody Body>
constexpr CmdRunHandler kXml = &kit::RunBody<Body, kOutputXml>;
template <kit::CommandBody Body>
constexpr CmdRunHandler kText = &kit::RunBody<Body, kOutputText>;

constexpr std::array<CmdRow, 13> kRows = {{
    {"get", kGetText, kIdGet, kXml<&Mode::CmdGetCommon>, false},
    {"setgenparams", kSetGenText, kIdSetGenParams, kXml<&Mode::CmdSetGenParamsCommon>, false},
    {"setinitparams", kSetInitText, kIdSetInitParams, kXml<&Mode::CmdSetInitParamsCommon>, false},
    {"settgtparams", kSetTgtText, kIdSetTgtParams, kXml<&Mode::CmdSetTgtParamsCommon>, false},
    {"setmpioparams", kSetMpioText, kIdSetMpioParams, kXml<&Mode::CmdSetMPIOParamsCommon>, false},
    {"set", kSetText, kIdSet, kXml<&Mode::CmdSetCommon>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", kGetText, kIdGetCli, kText<&Mode::CmdGetCommon>},
    {"setgenparamscli", kSetGenText, kIdSetGenParamsCli, kText<&Mode::CmdSetGenParamsCommon>},
    {"setinitparamscli", kSetInitText, kIdSetInitParamsCli, kText<&Mode::CmdSetInitParamsCommon>},
    {"settgtparamscli", kSetTgtText, kIdSetTgtParamsCli, kText<&Mode::CmdSetTgtParamsCommon>},
    {"setmpioparamscli", kSetMpioText, kIdSetMpioParamsCli, kText<&Mode::CmdSetMPIOParamsCommon>},
    {"setcli", kSetText, kIdSetCli, kText<&Mode::CmdSetCommon>},
}};
constexpr kit::UsageLine kUsages[] = {
    {kIdGetCli, "Usage: get [port identifier]\r\n"},
    {kIdSetGenParamsCli, "Usage: setgenparamscli [port identifier]\r\n"},
    {kIdSetInitParamsCli, "Usage: setinitparamscli [port identifier]\r\n"},
    {kIdSetTgtParamsCli, "Usage: settgtparamscli [port identifier]\r\n"},
    {kIdSetMpioParamsCli, "Usage: setmpioparamscli [port identifier]\r\n"},
    {kIdSetCli, "Usage: set [port identifier]\r\n"},
};
constexpr kit::ModeTable kTable = {kOwner, "port iSCSI boot cfg", kRows, kIdHelp, kUsages};

// What every body does: the port resolved, then 35 for it; the resolver's refusal otherwise.
// The get body traces a refusal as a failure, the change bodies as progress; set answers with
// "Reboot Required" false.
enum class Body : std::uint8_t { kGet, kStage, kSet };
std::uint32_t NotSupported(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode,
                           const char* name, Body body) {
  TraceLevel(1, "%s::%s: Entered", kOwner, name);
  std::uint8_t portCount = 0;
  std::uint8_t portNumber = 0;
  objects::DvObjPtr adapter;
  objects::DvObjPtr port;
  objects::DvPhyAdapterInfo adapterInfo{};
  objects::DvPhyPortInfo portInfo{};
  const std::uint32_t s =
      PortResolver::GetHoxxPhyPortFromPortString(args, portCount, portNumber, adapter, adapterInfo, port, portInfo);
  const bool withReboot = body == Body::kSet;
  if (s != kCmdSuccess) {
    if (body == Body::kGet) {
      TraceLevel(4, "%s::%s: GetHoxxPhyPortFromPortString failed with uRet=%u", kOwner, name, s);
    } else {
      TraceLevel(1, "%s::%s: Get phy port failed failed err=%u", kOwner, name, s);
    }
    Mode::DisplayError(mode, s, outputMode, withReboot, false);
    return s;
  }
  TraceLevel(4, "%s::%s: iSCSI Boot Cfg not supported", kOwner, name);
  Mode::DisplayError(mode, kCmdFeatureNotSupported, outputMode, withReboot, false);
  return kCmdFeatureNotSupported;
}

}  // namespace
}  // namespace ten_gig_iscsi_boot

using ten_gig_iscsi_boot::Body;
using ten_gig_iscsi_boot::NotSupported;

PhysicalPortISCSIBootCfgCmdsProcessor::PhysicalPortISCSIBootCfgCmdsProcessor(void* context, const std::string& name,
                                                                             const std::string& option,
                                                                             const std::string& description,
                                                                             std::uint32_t commandId,
                                                                             std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, ten_gig_iscsi_boot::kTable) {}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::CmdGetCommon(kit::CommandMode& mode,
                                                                  std::vector<std::string>& args,
                                                                  std::uint32_t outputMode) {
  return NotSupported(mode, args, outputMode, "CmdGetCommon", Body::kGet);
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::CmdSetGenParamsCommon(kit::CommandMode& mode,
                                                                           std::vector<std::string>& args,
                                                                           std::uint32_t outputMode) {
  return NotSupported(mode, args, outputMode, "CmdSetGenParamsCommon", Body::kStage);
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::CmdSetInitParamsCommon(kit::CommandMode& mode,
                                                                            std::vector<std::string>& args,
                                                                            std::uint32_t outputMode) {
  return NotSupported(mode, args, outputMode, "CmdSetInitParamsCommon", Body::kStage);
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::CmdSetTgtParamsCommon(kit::CommandMode& mode,
                                                                           std::vector<std::string>& args,
                                                                           std::uint32_t outputMode) {
  return NotSupported(mode, args, outputMode, "CmdSetTgtParamsCommon", Body::kStage);
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::CmdSetMPIOParamsCommon(kit::CommandMode& mode,
                                                                            std::vector<std::string>& args,
                                                                            std::uint32_t outputMode) {
  return NotSupported(mode, args, outputMode, "CmdSetMPIOParamsCommon", Body::kStage);
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::CmdSetCommon(kit::CommandMode& mode,
                                                                  std::vector<std::string>& args,
                                                                  std::uint32_t outputMode) {
  return NotSupported(mode, args, outputMode, "CmdSetCommon", Body::kSet);
}

void PhysicalPortISCSIBootCfgCmdsProcessor::DisplayError(Serializer& out, std::uint32_t status,
                                                         std::uint32_t outputMode, bool showReboot,
                                                         bool rebootRequired) {
  TraceLevel(1, "%s::DisplayError: Entered", ten_gig_iscsi_boot::kOwner);
  kit::FieldList leading;
  if (showReboot) leading.push_back(kit::BoolField("Reboot Required", rebootRequired));
  kit::WriteGetFailureLeading(out, outputMode, ten_gig_iscsi_boot::kAnswer, status, leading);
  TraceLevel(1, "%s::DisplayError: Exiting", ten_gig_iscsi_boot::kOwner);
}

const char* PhysicalPortISCSIBootCfgCmdsProcessor::StatusText(std::uint32_t status) {
  return ten_gig_iscsi_boot::kTexts.Text(status);
}

}  // namespace skelder::cli
