#include "cli/modes/iscsi_boot_nuxx/physical_port_iscsi_boot_cfg_nuxx_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_record.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_staging.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/boot_functions.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/kit/text_converters.h"
#include "cli/modes/partition/partition_record.h"
#include "cli/status_texts.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using Self = PhysicalPortISCSIBootCfgNuxxCmdsProcessor;
using iscsi_boot::kClass;
using iscsi_boot::PortBlock;

enum : std::uint32_t {
  kIdGet = 0, kIdSetGenParams, kIdSetInitParams, kIdSetTgtParams, kIdSet, kIdHelp,
  kIdGetCli, kIdSetGenParamsCli, kIdSetInitParamsCli, kIdSetTgtParamsCli, kIdSetCli,
};

constexpr const char* kGetText = "get Kolvan Physical Port iSCSI Boot Configuration";
constexpr const char* kGenText = "set Kolvan Physical Port iSCSI Boot Configuration General Parameters in a file";
constexpr const char* kInitText = "set Kolvan Physical Port iSCSI Boot Configuration Initiator Parameters in a file";
constexpr const char* kTgtText = "set Kolvan Physical Port iSCSI Boot Configuration Target Parameters in a file";
constexpr const char* kSetText = "set Kolvan Physical Port iSCSI Boot Configuration";

constexpr CmdRow kRows[] = {
    {"get", kGetText, kIdGet, &kit::RunBody<&Self::CmdGetCommon, kOutputXml>, false},
    {"setgenparams", kGenText, kIdSetGenParams, &kit::RunBody<&Self::CmdSetGenParamsCommon, kOutputXml>, false},
    {"setinitparams", kInitText, kIdSetInitParams, &kit::RunBody<&Self::CmdSetInitParamsCommon, kOutputXml>, false},
    {"settgtparams", kTgtText, kIdSetTgtParams, &kit::RunBody<&Self::CmdSetTgtParamsCommon, kOutputXml>, false},
    {"set", kSetText, kIdSet, &kit::RunBody<&Self::CmdSetCommon, kOutputXml>, false},
    {"help", "list of available commands", kIdHelp, &kit::CommandMode::CmdHelp},
    {"getcli", kGetText, kIdGetCli, &kit::RunBody<&Self::CmdGetCommon, kOutputText>},
    {"setgenparamscli", kGenText, kIdSetGenParamsCli, &kit::RunBody<&Self::CmdSetGenParamsCommon, kOutputText>},
    {"setinitparamscli", kInitText, kIdSetInitParamsCli, &kit::RunBody<&Self::CmdSetInitParamsCommon, kOutputText>},
    {"settgtparamscli", kTgtText, kIdSetTgtParamsCli, &kit::RunBody<&Self::CmdSetTgtParamsCommon, kOutputText>},
    {"setcli", kSetText, kIdSetCli, &kit::RunBody<&Self::CmdSetCommon, kOutputText>},
};
constexpr kit::UsageLine kUsages[] = {
    {kIdGetCli, "Usage: get [port identifier]\r\n"},
    {kIdSetGenParamsCli, "Usage: setgenparamscli [port identifier]\r\n"},
    {kIdSetInitParamsCli, "Usage: setinitparamscli [port identifier]\r\n"},
    {kIdSetTgtParamsCli, "Usage: settgtparamscli [port identifier]\r\n"},
    {kIdSetCli, "Usage: set [port identifier]\r\n"},
};
constexpr kit::ModeTable kTable = {kClass, "port iSCSI boot cfg", kRows, kIdHelp, kUsages};

const StatusTextTable& StatusTexts() {
  static const StatusTextTable kTexts = {
      {kCmdParamError, "Failed, Parameter Not Supported"},
      {kCmdInvalidParam, "Failed, Invalid Parameter"},
      {kCmdReadError, "Failed, Cfg Read Error"},
      {kCmdHostNotFound, "Failed, Host Not Found"},
      {kCmdFileError, "Failed, File Error"},
      {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
      {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
      {kCmdFunctionNotFound, "Failed, Function Not Found"},
      {kCmdStorageInfoError, "Failed, Get Storage Info Failed"},
      {kCmdFeatureNotSupported, "Failed, Feature Not Supported for this port"},
      {kCmdFsgtManaged, "Failed, Feature Not supported in Fsgt config"},
      {kCmdTkmoNotSupported, "Failed, Feature Not Supported in Tkmo Mode"},
      {kCmdValueTooLarge, "Failed, Parameter size greater than max allowed"},
  };
  return kTexts;
}

kit::GetAnswer Answer() {
  return {"ISCSIBootConfiguration", "ISCSIBootInfo", "ISCSIBootInfoList", StatusTexts(), kClass};
}

const char* Switch(bool on) { return on ? kit::kEnabledWord : kit::kDisabledWord; }

std::string Text(std::span<const std::uint8_t> field) { return kit::kFieldText.Text(field); }

std::string AddressText(std::span<const std::uint8_t> field) {
  return field.size() == 4 ? kit::kIpv4Text.Text(field) : kit::kIpv6Text.Text(field);
}

std::uint64_t Number(std::span<const std::uint8_t> field) { return kit::FieldNumber(field); }

kit::FieldList GeneralFields(PortBlock& block, std::uint8_t port, std::uint32_t bootProtocol) {
  namespace ib = iscsi_boot;
  const std::span<std::uint8_t> flags = block.GenericCtrlFlags();
  return {
      kit::StringField("Boot Protocol", bootProtocol == objects::kBootIscsi ? ib::kIscsiWord : ib::kNoneWord),
      kit::StringField("Boot Mode", block.PfNumber() == port ? "Non-Offload" : "Offload"),
      kit::StringField("Tcp Ip Parameters Via DHCP", Switch(block.Flag(flags, ib::kDhcpTcpIp))),
      kit::StringField("Iscsi Parameters Via DHCP", Switch(block.Flag(flags, ib::kDhcpIscsi))),
      kit::StringField("Chap Authentication", Switch(block.Flag(flags, ib::kChapEnabled))),
      kit::StringField("Mutual Chap", Switch(block.Flag(flags, ib::kMutualChap))),
      kit::StringField("Dhcp Vendor Id", Text(block.DhcpVendorId())),
      kit::IntField("Dhcp Request Timeout", Number(block.DhcpRequestTimeout()), kIntU32),
      kit::IntField("Target Login Timeout", Number(block.TargetLoginTimeout()), kIntU32),
      kit::StringField("Ip Version", block.Ipv6() ? "IPv6" : "IPv4"),
      kit::StringField("IPv4 Fallback", Switch(block.Flag(flags, ib::kIpv4Fallback))),
      kit::StringField("Vlan", Switch(block.Flag(block.InitiatorCtrlFlags(), ib::kInitiatorVlan))),
      kit::IntField("Vlan Id", Number(block.VlanId()), kIntU32),
      kit::StringField("Address Redirect", Switch(block.Flag(flags, ib::kAddressRedirect))),
  };
}

kit::FieldList InitiatorFields(PortBlock& block) {
  using iscsi_boot::Address;
  const bool v6 = block.Ipv6();
  return {
      kit::StringField("Initiator IP Address", AddressText(block.InitiatorAddress(Address::kInitiator, v6))),
      kit::StringField("Subnet Mask", AddressText(block.InitiatorAddress(Address::kSubnetMask, v6))),
      kit::StringField("Default Gateway", AddressText(block.InitiatorAddress(Address::kDefaultGateway, v6))),
      kit::StringField("Primary DNS", AddressText(block.InitiatorAddress(Address::kPrimaryDns, v6))),
      kit::StringField("Secondary DNS", AddressText(block.InitiatorAddress(Address::kSecondaryDns, v6))),
      kit::StringField("Initiator Iscsi Name", Text(block.InitiatorName())),
      kit::StringField("Initiator Chap Id", Text(block.InitiatorChapId())),
      kit::StringField("Initiator Chap Secret", kit::MaskedSecret(block.InitiatorChapSecret())),
  };
}

kit::FieldList TargetFields(PortBlock& block, std::uint32_t t) {
  return {
      kit::IntField("Target Number", t, kIntU32),
      kit::StringField("Connect", Switch(block.Flag(block.TargetCtrlFlags(t), iscsi_boot::kTargetEnabled))),
      kit::StringField("Target IP Address", AddressText(block.TargetAddress(t, block.Ipv6()))),
      kit::IntField("Target Tcp Port", Number(block.TcpPort(t)), kIntU32),
      kit::IntField("Target Boot LUN", Number(block.BootLun(t)), kIntU32),
      kit::StringField("Target Iscsi Name", Text(block.TargetName(t))),
      kit::StringField("Target Chap Id", Text(block.TargetChapId(t))),
      kit::StringField("Target Chap Secret", kit::MaskedSecret(block.TargetChapSecret(t))),
  };
}

}  // namespace

PhysicalPortISCSIBootCfgNuxxCmdsProcessor::PhysicalPortISCSIBootCfgNuxxCmdsProcessor(
    void* context, const std::string& name, const std::string& option, const std::string& description,
    std::uint32_t commandId, std::uint32_t accessFlags)
    : kit::CommandMode(context, name, option, description, commandId, accessFlags, kTable) {}

void PhysicalPortISCSIBootCfgNuxxCmdsProcessor::DisplayError(Serializer& out, std::uint32_t code,
                                                             std::uint32_t outputMode, bool withRebootFlag,
                                                             bool rebootRequired) {
  TraceLevel(1, "%s::%s: Entered", kClass, "DisplayError");
  kit::FieldList leading;
  if (withRebootFlag) leading.push_back(kit::BoolField("Reboot Required", rebootRequired));
  kit::WriteGetFailureLeading(out, outputMode, Answer(), code, leading);
  TraceLevel(1, "%s::%s: Exiting", kClass, "DisplayError");
}

void PhysicalPortISCSIBootCfgNuxxCmdsProcessor::DisplayISCSIBootCfgNuxxInfo(
    Serializer& out, std::uint8_t portNumber, std::uint32_t bootProtocol, std::uint32_t outputMode,
    bool withRebootFlag, bool rebootRequired, const objects::DvIscsiBootCfg& record) {
  TraceLevel(1, "%s::%s: Entered", kClass, "DisplayISCSIBootCfgNuxxInfo");
  objects::DvIscsiBootCfg copy = record;
  PortBlock block(copy, portNumber);
  std::vector<kit::FieldList> targets;
  for (std::uint32_t t = 0; t < iscsi_boot::kTargetCount; ++t) targets.push_back(TargetFields(block, t));
  const kit::FieldList info = {
      kit::StructureListField("General Parameters", "GeneralParametersList",
                              {GeneralFields(block, portNumber, bootProtocol)}),
      kit::StructureListField("Initiator Parameters", "InitiatorParametersList", {InitiatorFields(block)}),
      kit::StructureListField("Boot Targets", "BootTargetList", std::move(targets)),
  };
  kit::FieldList extra;
  if (withRebootFlag) extra.push_back(kit::BoolField("Reboot Required", rebootRequired));
  kit::WriteGetSuccess(out, outputMode, Answer(), {info}, extra);
  TraceLevel(1, "%s::%s: Exiting", kClass, "DisplayISCSIBootCfgNuxxInfo");
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::GatherISCSIBootCfgContext(
    kit::CommandMode& mode, const std::vector<std::string>& args, ISCSIBootCfgContext& context) {
  const char* body = context.commandName;
  TraceLevel(1, "%s::%s: Entered", kClass, body);
  const auto refuse = [&](std::uint32_t status) {
    DisplayError(mode, status, context.outputMode, context.withRebootFlag, false);
    return status;
  };
  ResolvedPort& at = context.at;
  std::uint32_t status = PortResolver::GetNuxxPhyPortFromPortString(
      args, at.portCount, at.portNumber, at.adapter, at.adapterInfo, at.port, at.portInfo);
  if (status != kCmdSuccess || at.Port() == nullptr) {
    if (status == kCmdSuccess) status = kCmdAdapterNotFound;
    TraceLevel(1, "%s::%s: Get phy port failed failed err=%d", kClass, body, static_cast<int>(status));
    return refuse(status);
  }
  const objects::DvPhyAdapterInfo& info = at.adapterInfo;
  if (IsTkmoSupported(info) && port::OemMode(info) == 4) {
    TraceLevel(4, "%s::%s: Adapter in Tkmo mode, iSCSI Boot Config not supported", kClass, body);
    return refuse(kCmdTkmoNotSupported);
  }
  if (context.refuseInFsgtMode && IsTovoFsgtMode(info)) {
    TraceLevel(4, "%s::%s: Changing iSCSI Boot Config settings not supported in Fsgt mode", kClass, body);
    return refuse(kCmdFsgtManaged);
  }
  if (IsVardenNuxxAdapter(info) || IsTkmoSupported(info) || IsTovoNuxxAdapter(info) || IsIbftBootUnsupported(info)) {
    TraceLevel(4, "%s::%s: iSCSI Boot Config settings not supported", kClass, body);
    return refuse(kCmdFeatureNotSupported);
  }
  if (at.portInfo.one_gig_only != 0) {
    TraceLevel(1, "%s::%s: Feature not supported for this port, nic_type=%d", kClass, body,
               static_cast<int>(info.nic_type));
    return refuse(kCmdFeatureNotSupported);
  }
  // The record holds the blocks of four ports: a port beyond them is refused before it is read.
  if (at.portNumber >= iscsi_boot::kBlockCount) {
    TraceLevel(4, "%s::%s: port number %u beyond the record's blocks", kClass, body,
               static_cast<unsigned>(at.portNumber));
    return refuse(kCmdFeatureNotSupported);
  }
  PartitionRead read = ReadPartitionRecord(context.Port(), info.nic_type, PartitionWalk{kClass, body});
  if (!read.read) {
    TraceLevel(1, "%s::%s: Get NIC Part Cfg failed", kClass, body);
    return refuse(kCmdReadError);
  }
  context.function = read.functionObject;
  context.functionIndex = read.index;
  context.nicPartCfg = read.record.nuxx;
  context.iscsiCfg = objects::DvIscsiBootCfg{};
  if (const objects::DvResult r = context.Port().GetIscsiCfg(context.iscsiCfg); r != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get iSCSI Cfg failed, err=%d", kClass, body, static_cast<int>(r));
    return refuse(kCmdReadError);
  }
  context.livePfNumber = PortBlock(context.iscsiCfg, at.portNumber).PfNumber();
  return kCmdSuccess;
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::ReadISCSIBootAgentCfg(kit::CommandMode& mode,
                                                                               ISCSIBootCfgContext& context,
                                                                               bool defaultProtocol) {
  const char* body = context.commandName;
  const std::uint8_t port = context.PortNumber();
  const int instance = static_cast<int>(context.functionIndex);
  if (PortBlock(context.iscsiCfg, port).PfNumber() != port) {
    context.offload = true;
    TraceLevel(1, "%s::%s: Got Offload for instance=%d", kClass, body, instance);
    context.bootFunctionNumber =
        iscsi_boot::FirstIscsiFunction(context.nicPartCfg, context.at.adapterInfo.max_phy_ports, port).value_or(16);
  } else {
    context.offload = false;
    TraceLevel(1, "%s::%s: Got Non-offload for instance=%d", kClass, body, instance);
    context.bootFunctionNumber = port;
  }
  context.bootCfgInfo = kit::BootCfgOfFunction(context.at.portInfo, context.bootFunctionNumber);
  if (const objects::DvResult r = context.Port().GetBootCfgInfo(context.bootCfgInfo); r != objects::kDvOk) {
    TraceLevel(1, "%s::%s: Get iSCSI GetBootCfgInfo failed, err=%d", kClass, body, static_cast<int>(r));
    DisplayError(mode, kCmdReadError, context.outputMode, context.withRebootFlag, false);
    return kCmdReadError;
  }
  TraceLevel(1, defaultProtocol ? "%s::%s: Got default BootProtocol for instance=%d"
                                : "%s::%s: Got BootProtocol for instance=%d",
             kClass, body, instance);
  return kCmdSuccess;
}

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::CmdGetCommon(kit::CommandMode& mode,
                                                                      std::vector<std::string>& args,
                                                                      std::uint32_t outputMode) {
  ISCSIBootCfgContext context;
  context.commandName = "CmdGetCommon";
  context.outputMode = outputMode;
  std::uint32_t status = GatherISCSIBootCfgContext(mode, args, context);
  if (status == kCmdSuccess) status = ReadISCSIBootAgentCfg(mode, context);
  if (status != kCmdSuccess) return status;
  DisplayISCSIBootCfgNuxxInfo(mode, context.PortNumber(), context.bootCfgInfo.BootProtocol, outputMode, false, false,
                              context.iscsiCfg);
  TraceLevel(1, "%s::%s: Exiting", kClass, context.commandName);
  return kCmdSuccess;
}

}  // namespace skelder::cli
