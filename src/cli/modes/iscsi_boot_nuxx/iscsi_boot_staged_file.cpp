// The staged file of the iscsibootcfgnuxx mode: its keys over a port block, its creation from the
// live block and its reading over a record, and the road of the three staging commands.

#include <algorithm>
#include <cctype>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_record.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_staging.h"
#include "cli/modes/iscsi_boot_nuxx/physical_port_iscsi_boot_cfg_nuxx_cmds_processor.h"
#include "cli/modes/kit/port_resolver.h"
#include "cli/modes/kit/text_converters.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace iscsi_boot {
namespace {

using Row = kit::KeyRow<StagedBlock>;

// An address of either form: the field's size (4 or 16 bytes) chooses it.
class AddressConverter : public kit::ValueConverter {
 public:
  std::string Text(std::span<const std::uint8_t> field) const override { return Of(field.size()).Text(field); }
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override {
    return Of(field.size()).Read(text, field);
  }
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override {
    return Of(field.size()).Parse(word, field);
  }

 private:
  static const kit::ValueConverter& Of(std::size_t size) {
    if (size == 4) return kit::kIpv4Text;
    return kit::kIpv6Text;
  }
};

constexpr kit::WordValue kProtocolWords[] = {{objects::kBootIscsi, kIscsiWord}, {objects::kBootNone, kNoneWord}};
constexpr kit::WordValue kModeWords[] = {{0, "Non-Offload"}, {1, "Offload"}};
constexpr kit::WordValue kVersionWords[] = {{0, "IPv4"}, {1, kIpv6Word}};

// Read back as the file always was: any other protocol word is none, any other mode word the
// port's own function, any other version word IPv4.
const kit::WordConverter kProtocol({0xFFFFFFFF, kProtocolWords, kNoneWord, objects::kBootNone});
const kit::WordConverter kMode({0xFF, kModeWords, "Offload", 0});
const kit::WordConverter kVersion({0xFF, kVersionWords, "IPv4", 0});
const kit::SwitchConverter kChap(kChapEnabled);
const kit::SwitchConverter kTcpIp(kDhcpTcpIp);
const kit::SwitchConverter kIscsiDhcp(kDhcpIscsi);
const kit::SwitchConverter kFallback(kIpv4Fallback);
const kit::SwitchConverter kRedirect(kAddressRedirect);
const kit::SwitchConverter kMutual(kMutualChap);
const kit::SwitchConverter kVlan(kInitiatorVlan);
const kit::SwitchConverter kConnect(kTargetEnabled);
const kit::DecimalConverter kHalfWord({.width = 16});
const kit::DecimalConverter kLun({.width = 32, .signedText = true});
const AddressConverter kAddress;

using Field = std::function<std::span<std::uint8_t>(PortBlock&)>;

Row BlockRow(std::string key, const kit::ValueConverter& converter, std::uint8_t port, Field field) {
  return Row{std::move(key), &converter, [port, field](StagedBlock& s) {
               PortBlock block(s.cfg, port);
               return field(block);
             }};
}

// The words a user may type: only the listed ones (any case).
const kit::WordConverter kTypedProtocol({0xFFFFFFFF, kProtocolWords, kNoneWord});
constexpr kit::WordValue kTypedModeWords[] = {{0, "Non-Offload"}};
const kit::WordConverter kTypedMode({0xFF, kTypedModeWords, "Non-Offload"});
const kit::WordConverter kTypedVersion({0xFF, kVersionWords, "IPv4"});
const kit::DecimalConverter kVlanId({.width = 16, .limit = 4094});
const kit::BoundedTextConverter kVendorId(256);
const kit::BoundedTextConverter kInitiatorName(223);
const kit::BoundedTextConverter kTargetName(128);
const kit::BoundedTextConverter kChapId(256);
const kit::BoundedTextConverter kSecret(16);

constexpr auto kEmpty = kit::EmptyWord::kStagedEmpty;
constexpr auto kRefusedEmpty = kit::EmptyWord::kRefused;

kit::OptionRow Option(const char* longName, const char* shortName, std::string key, const kit::ValueConverter& c,
                      kit::EmptyWord empty, std::uint32_t refusal) {
  return {longName, shortName, std::move(key), &c, empty, refusal};
}
// A text of at most its limit: longer is 49; one the file could not give back whole (a blank, a
// tab, "#") is a bad word, 6.
kit::OptionRow Text(const char* longName, const char* shortName, std::string key, const kit::ValueConverter& c) {
  return {longName, shortName, std::move(key), &c, kEmpty, kCmdValueTooLarge, kCmdInvalidParam};
}

}  // namespace

kit::OptionTable GeneralOptions() {
  constexpr std::uint32_t kBad = kCmdInvalidParam;
  return {
      Option("--boot-protocol", "-o", kBootProtocolKey, kTypedProtocol, kRefusedEmpty, kBad),
      Option("--boot-mode", "-m", kBootModeKey, kTypedMode, kRefusedEmpty, kCmdParamError),
      Option("--tcpip-via-dhcp", "-c", "TCPIPParametersViaDHCP", kTcpIp, kEmpty, kBad),
      Option("--iscsi-via-dhcp", "-s", "iSCSIParametersViaDHCP", kIscsiDhcp, kEmpty, kBad),
      Option("--chap-authentication", "-a", "CHAPAuthentication", kChap, kEmpty, kBad),
      Option("--mutual-chap", "-u", "MutualCHAP", kMutual, kEmpty, kBad),
      Text("--dhcp-vendor-id", "-d", "DHCPVendorID", kVendorId),
      Option("--dhcp-request-timeout", "-r", "DHCPRequestTimeout", kHalfWord, kRefusedEmpty, kBad),
      Option("--target-login-timeout", "-g", "TargetLoginTimeout", kHalfWord, kRefusedEmpty, kBad),
      Option("--ip-version", "-v", kIpVersionKey, kTypedVersion, kRefusedEmpty, kBad),
      Option("--ipv4-fallback", "-f", "IPv4Fallback", kFallback, kEmpty, kBad),
      Option("--vlan", "-n", "Vlan", kVlan, kEmpty, kBad),
      Option("--vlan-id", "-l", "VLANID", kVlanId, kRefusedEmpty, kBad),
      Option("--address-redirect", "-e", "AddressRedirect", kRedirect, kEmpty, kBad),
  };
}

kit::OptionTable InitiatorOptions() {
  constexpr std::uint32_t kBad = kCmdInvalidParam;
  return {
      Option("--ip-address", "-a", "InitiatorIPAddress", kAddress, kRefusedEmpty, kBad),
      Option("--subnet-mask", "-m", "SubnetMask", kAddress, kRefusedEmpty, kBad),
      Option("--default-gateway", "-g", "DefaultGateway", kAddress, kRefusedEmpty, kBad),
      Option("--primary-dns", "-p", "PrimaryDNS", kAddress, kRefusedEmpty, kBad),
      Option("--secondary-dns", "-d", "SecondaryDNS", kAddress, kRefusedEmpty, kBad),
      Text("--iscsi-name", "-q", "InitiatoriSCSIName", kInitiatorName),
      Text("--chap-id", "-c", "InitiatorCHAPID", kChapId),
      Text("--chap-secret", "-w", "InitiatorCHAPSecret", kSecret),
  };
}

kit::OptionTable TargetOptions(std::uint32_t target) {
  constexpr std::uint32_t kBad = kCmdInvalidParam;
  return {
      Option("--connect", "-c", TargetKey(target, "Connect"), kConnect, kEmpty, kBad),
      Option("--ip-address", "-a", TargetKey(target, "IPAddress"), kAddress, kRefusedEmpty, kBad),
      Option("--tcp-port", "-p", TargetKey(target, "TCPPort"), kHalfWord, kRefusedEmpty, kBad),
      Option("--boot-lun", "-l", TargetKey(target, "BootLUN"), kLun, kRefusedEmpty, kBad),
      Text("--iscsi-name", "-q", TargetKey(target, "iSCSIName"), kTargetName),
      Text("--chap-id", "-d", TargetKey(target, "CHAPID"), kChapId),
      Text("--chap-secret", "-w", TargetKey(target, "CHAPSecret"), kSecret),
  };
}

std::string TargetKey(std::uint32_t target, const char* word) {
  return "BootTarget_" + std::to_string(target) + "_" + word;
}

kit::KeyTable<StagedBlock> StagedKeys(std::uint8_t port) {
  kit::KeyTable<StagedBlock> keys;
  keys.push_back({kBootProtocolKey, &kProtocol, [](StagedBlock& s) { return kit::FieldBytes(s.bootProtocol); }});
  keys.push_back({kBootModeKey, &kMode, [](StagedBlock& s) { return kit::FieldBytes(s.offload); }});
  keys.push_back(BlockRow("TCPIPParametersViaDHCP", kTcpIp, port, &PortBlock::GenericCtrlFlags));
  keys.push_back(BlockRow("iSCSIParametersViaDHCP", kIscsiDhcp, port, &PortBlock::GenericCtrlFlags));
  keys.push_back(BlockRow("CHAPAuthentication", kChap, port, &PortBlock::GenericCtrlFlags));
  keys.push_back(BlockRow("MutualCHAP", kMutual, port, &PortBlock::GenericCtrlFlags));
  keys.push_back(BlockRow("DHCPVendorID", kit::kFieldText, port, &PortBlock::DhcpVendorId));
  keys.push_back(BlockRow("DHCPRequestTimeout", kHalfWord, port, &PortBlock::DhcpRequestTimeout));
  keys.push_back(BlockRow("TargetLoginTimeout", kHalfWord, port, &PortBlock::TargetLoginTimeout));
  keys.push_back({kIpVersionKey, &kVersion, [](StagedBlock& s) { return kit::FieldBytes(s.ipv6); }});
  keys.push_back(BlockRow("IPv4Fallback", kFallback, port, &PortBlock::GenericCtrlFlags));
  keys.push_back(BlockRow("Vlan", kVlan, port, &PortBlock::InitiatorCtrlFlags));
  keys.push_back(BlockRow("VLANID", kHalfWord, port, &PortBlock::VlanId));
  keys.push_back(BlockRow("AddressRedirect", kRedirect, port, &PortBlock::GenericCtrlFlags));
  constexpr std::pair<const char*, Address> kAddresses[] = {
      {"InitiatorIPAddress", Address::kInitiator}, {"SubnetMask", Address::kSubnetMask},
      {"DefaultGateway", Address::kDefaultGateway}, {"PrimaryDNS", Address::kPrimaryDns},
      {"SecondaryDNS", Address::kSecondaryDns}};
  for (const auto& [key, which] : kAddresses) {
    const Address a = which;
    keys.push_back({key, &kAddress, [port, a](StagedBlock& s) {
                      return PortBlock(s.cfg, port).InitiatorAddress(a, s.ipv6 != 0);
                    }});
  }
  keys.push_back(BlockRow("InitiatoriSCSIName", kit::kFieldText, port, &PortBlock::InitiatorName));
  keys.push_back(BlockRow("InitiatorCHAPID", kit::kFieldText, port, &PortBlock::InitiatorChapId));
  keys.push_back(BlockRow("InitiatorCHAPSecret", kit::kFieldText, port, &PortBlock::InitiatorChapSecret));
  for (std::uint32_t t = 0; t < kTargetCount; ++t) {
    const auto target = [t](std::span<std::uint8_t> (PortBlock::*f)(std::uint32_t)) {
      return [t, f](PortBlock& b) { return (b.*f)(t); };
    };
    keys.push_back(BlockRow(TargetKey(t, "Connect"), kConnect, port, target(&PortBlock::TargetCtrlFlags)));
    keys.push_back({TargetKey(t, "IPAddress"), &kAddress, [port, t](StagedBlock& s) {
                      return PortBlock(s.cfg, port).TargetAddress(t, s.ipv6 != 0);
                    }});
    keys.push_back(BlockRow(TargetKey(t, "TCPPort"), kHalfWord, port, target(&PortBlock::TcpPort)));
    keys.push_back(BlockRow(TargetKey(t, "BootLUN"), kLun, port, target(&PortBlock::BootLun)));
    keys.push_back(BlockRow(TargetKey(t, "iSCSIName"), kit::kFieldText, port, target(&PortBlock::TargetName)));
    keys.push_back(BlockRow(TargetKey(t, "CHAPID"), kit::kFieldText, port, target(&PortBlock::TargetChapId)));
    keys.push_back(BlockRow(TargetKey(t, "CHAPSecret"), kit::kFieldText, port, target(&PortBlock::TargetChapSecret)));
  }
  return keys;
}

std::optional<std::uint32_t> FirstIscsiFunction(const NUXX_NIC_PART_CFG& parts, std::uint32_t portCount,
                                                std::uint32_t port) {
  constexpr std::uint32_t kCarriesIscsi = 0x4;
  if (portCount == 0) return std::nullopt;
  for (std::uint32_t f = 0; f < std::size(parts.func); ++f) {
    if (f % portCount == port && (parts.func[f].capabilities & kCarriesIscsi) != 0) return f;
  }
  return std::nullopt;
}

bool StagedIpv6(const kit::StagedLines& lines) {
  const std::optional<std::string> version = lines.Value(kIpVersionKey);
  std::uint8_t ipv6 = 0;
  return version && kVersion.Read(*version, kit::FieldBytes(ipv6)) && ipv6 != 0;
}

std::uint32_t StagedPath(const ISCSIBootCfgContext& context, const std::vector<std::string>& args, std::string& path) {
  const std::string& typed = args.empty() ? std::string() : args.front();
  const bool admitted = std::all_of(typed.begin(), typed.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
  if (!admitted) {
    TraceLevel(4, "%s::%s: the identifier is not admitted in a file name", kClass, context.commandName);
    return kCmdInvalidParam;
  }
  return PortStagedFilePath(kStagedPrefix, typed, path);
}

std::uint32_t RunStaging(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode,
                         const char* body, const StagingUpdate& update, const StagedCheck& check) {
  using Self = PhysicalPortISCSIBootCfgNuxxCmdsProcessor;
  ISCSIBootCfgContext context;
  context.commandName = body;
  context.outputMode = outputMode;
  context.refuseInFsgtMode = true;
  std::uint32_t status = Self::GatherISCSIBootCfgContext(mode, args, context);
  if (status == kCmdSuccess) status = Self::ReadISCSIBootAgentCfg(mode, context, static_cast<bool>(check));
  if (status != kCmdSuccess) return status;
  const auto fail = [&](std::uint32_t s) {
    Self::DisplayError(mode, s, outputMode, false, false);
    return s;
  };
  if ((status = StagedPath(context, args, context.stagedPath)) != kCmdSuccess) return fail(status);
  kit::StagedFile file(context.stagedPath);
  const std::string owner = std::string(kClass) + "::" + body;
  std::uint32_t bootProtocol = context.bootCfgInfo.BootProtocol;
  std::uint32_t checked = kCmdSuccess;
  kit::StagingHooks hooks;
  hooks.owner = owner.c_str();
  hooks.previewRefused = "a value the file cannot keep whole";
  hooks.create = [&](kit::StagedFile& f) {
    Self::CreateISCSIBootCfgFile(f, context.PortNumber(), context.bootCfgInfo.BootProtocol, context.iscsiCfg);
    return std::uint32_t{kCmdSuccess};
  };
  hooks.update = [&](const kit::StagedFile& f, kit::ChangeSet& changes) {
    const std::uint32_t refused = update(args, context, f, changes);
    if (refused != kCmdSuccess) {
      TraceLevel(4, "%s::%s: the update refused the command, status %u", kClass, body, refused);
    }
    return refused;
  };
  // The changes laid over the record as they would leave the file; the command's own check
  // follows, and its failure is answered once the changes are written.
  hooks.check = [&](const kit::StagedLines& staged, kit::ChangeSet& changes) {
    Self::ReadISCSIBootCfgFile(staged, context.at.adapterInfo, context.PortNumber(), context.iscsiCfg, &bootProtocol,
                               context.nicPartCfg);
    if (check) checked = check(context, staged, changes, bootProtocol);
    return std::uint32_t{kCmdSuccess};
  };
  hooks.readBack = [&](const kit::StagedFile&) { return checked; };
  if ((status = kit::StageChanges(file, hooks)) != kCmdSuccess) return fail(status);
  Self::DisplayISCSIBootCfgNuxxInfo(mode, context.PortNumber(), bootProtocol, outputMode, false, false,
                                    context.iscsiCfg);
  TraceLevel(1, "%s::%s: Exiting", kClass, body);
  return kCmdSuccess;
}

}  // namespace iscsi_boot

void PhysicalPortISCSIBootCfgNuxxCmdsProcessor::CreateISCSIBootCfgFile(kit::StagedFile& file, std::uint8_t portNumber,
                                                                       std::uint32_t bootProtocol,
                                                                       const objects::DvIscsiBootCfg& record) {
  TraceLevel(1, "%s::%s: Entered", iscsi_boot::kClass, "CreateISCSIBootCfgFile");
  iscsi_boot::StagedBlock staged;
  staged.cfg = record;
  staged.bootProtocol = bootProtocol;
  iscsi_boot::PortBlock block(staged.cfg, portNumber);
  staged.ipv6 = block.Ipv6() ? 1 : 0;
  staged.offload = block.PfNumber() != portNumber ? 1 : 0;
  kit::EnsureCreated(file, iscsi_boot::StagedKeys(portNumber), staged);
  TraceLevel(1, "%s::%s: Exiting", iscsi_boot::kClass, "CreateISCSIBootCfgFile");
}

void PhysicalPortISCSIBootCfgNuxxCmdsProcessor::ReadISCSIBootCfgFile(const kit::StagedLines& lines,
                                                                     const objects::DvPhyAdapterInfo& adapterInfo,
                                                                     std::uint8_t portNumber,
                                                                     objects::DvIscsiBootCfg& record,
                                                                     std::uint32_t* bootProtocol,
                                                                     const NUXX_NIC_PART_CFG& nicPartCfg) {
  using namespace iscsi_boot;
  TraceLevel(1, "%s::%s: Entered", kClass, "ReadISCSIBootCfgFile");
  StagedBlock staged;
  staged.cfg = record;
  staged.bootProtocol = bootProtocol != nullptr ? *bootProtocol : 0;
  kit::Overlay(lines, StagedKeys(portNumber), staged);
  PortBlock block(staged.cfg, portNumber);
  // The file's version sets the flag (its addresses were read in that form); without one the
  // flag keeps its value and the addresses were read as IPv4.
  if (lines.Value(kIpVersionKey)) {
    const std::uint64_t flags = kit::FieldNumber(block.GenericCtrlFlags());
    kit::SetFieldNumber(block.GenericCtrlFlags(), staged.ipv6 != 0 ? flags | kIpv6Enabled : flags & ~kIpv6Enabled);
  }
  if (lines.Value(kBootModeKey)) {
    block.SetPfNumber(staged.offload != 0
                          ? FirstIscsiFunction(nicPartCfg, adapterInfo.max_phy_ports, portNumber).value_or(0)
                          : portNumber);
  }
  if (bootProtocol != nullptr && lines.Value(kBootProtocolKey)) *bootProtocol = staged.bootProtocol;
  record = staged.cfg;
  TraceLevel(1, "%s::%s: Exiting", kClass, "ReadISCSIBootCfgFile");
}

}  // namespace skelder::cli
