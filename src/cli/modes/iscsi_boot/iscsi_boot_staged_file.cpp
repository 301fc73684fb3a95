#include <array>
#include <utility>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot/iscsi_boot_keys.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "objects/base/compare_no_case.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace ten_gig_iscsi_boot {
namespace {

using View = iscsi_boot_cfg_ver2;

const kit::SwitchConverter kTcpIpViaDhcp(View::kTcpIpViaDhcp);
const kit::SwitchConverter kIscsiViaDhcp(View::kIscsiViaDhcp);
const kit::SwitchConverter kChapAuthentication(View::kChapAuthentication);
const kit::SwitchConverter kUseTcpTimestamp(View::kUseTcpTimestamp);
const kit::SwitchConverter kTargetAsFirstHdd(View::kTargetAsFirstHdd);
const kit::SwitchConverter kHbaBootMode(View::kHbaBootMode);
const kit::SwitchConverter kConnect(iscsi_boot_target_ver2::kConnect);
const kit::SwitchConverter kMpioMode(View::kMpioMode);
const kit::SwitchConverter kIndependentTargetPortal(View::kIndependentTargetPortal);
const kit::SwitchConverter kIndependentTargetName(View::kIndependentTargetName);

// Bit 9 decides when it is set, whatever bit 3 holds.
constexpr kit::WordValue kBootToWords[] = {
    {View::kOneTimeDisabled, "OneTimeDisabled"},
    {View::kOneTimeDisabled | View::kBootToTarget, "OneTimeDisabled"},
    {View::kBootToTarget, kit::kEnabledWord},
    {0, kit::kDisabledWord},
};
const kit::WordConverter kBootToTarget({.mask = View::kOneTimeDisabled | View::kBootToTarget,
                                        .words = kBootToWords,
                                        .otherText = kit::kDisabledWord});

// Read back, any text but "IPv6" clears the bit.
constexpr kit::WordValue kIpVersionWords[] = {{View::kIpv6, "IPv6"}, {0, "IPv4"}};
const kit::WordConverter kIpVersion({.mask = View::kIpv6, .words = kIpVersionWords, .otherText = "IPv4",
                                     .otherRead = 0});

// Numbers of their field's width, read back to their low bits.
const kit::DecimalConverter kNumber({});

using Field = std::span<std::uint8_t> (View::*)() const;
using TargetField = std::span<std::uint8_t> (iscsi_boot_target_ver2::*)() const;

kit::KeyRow<Block> Row(const char* key, const kit::ValueConverter& converter, Field field) {
  return {key, &converter, [field](Block& b) { return (View(b).*field)(); }};
}
kit::KeyRow<Block> Address(const char* key, AddressForm form, Field field) {
  if (form == AddressForm::kIpv6) return Row(key, kit::kIpv6Text, field);
  return {key, &kit::kIpv4Text, [field](Block& b) { return (View(b).*field)().first(kIpv4Bytes); }};
}
kit::KeyRow<Block> Target(std::uint32_t n, const char* key, const kit::ValueConverter& converter, TargetField field) {
  return {TargetKey(n, key), &converter, [n, field](Block& b) { return (View(b).targets(n).*field)(); }};
}

kit::KeyTable<Block> BuildKeys(AddressForm form) {
  kit::KeyTable<Block> keys = {
      Row("TCPIPParametersViaDHCP", kTcpIpViaDhcp, &View::flags),
      Row("iSCSIParametersViaDHCP", kIscsiViaDhcp, &View::flags),
      Row("CHAPAuthentication", kChapAuthentication, &View::flags),
      Row("BootToiSCSITarget", kBootToTarget, &View::flags),
      Row("DHCPVendorID", kit::kFieldText, &View::dhcp_vendor_id),
      Row("LinkUpDelayTime", kNumber, &View::link_up_delay_time),
      Row("UseTCPTimestamp", kUseTcpTimestamp, &View::flags),
      Row("TargetAsFirstHDD", kTargetAsFirstHdd, &View::flags),
      Row("LunBusyRetryCount", kNumber, &View::lun_busy_retry_count),
      Row(kIpVersionKey, kIpVersion, &View::flags),
      Row("HbaBootMode", kHbaBootMode, &View::flags),
      Address("InitiatorIPAddress", form, &View::initiator_ip_address),
      Address("SubnetMask", form, &View::subnet_mask),
      Address("DefaultGateway", form, &View::default_gateway),
      Address("PrimaryDNS", form, &View::primary_dns),
      Address("SecondaryDNS", form, &View::secondary_dns),
      Row("InitiatoriSCSIName", kit::kFieldText, &View::initiator_iscsi_name),
      Row("InitiatorCHAPID", kit::kFieldText, &View::initiator_chap_id),
      Row("InitiatorCHAPSecret", kit::kFieldText, &View::initiator_chap_secret),
  };
  for (std::uint32_t n = 0; n < kTargetCount; ++n) {
    keys.push_back(Target(n, "Connect", kConnect, &iscsi_boot_target_ver2::target_flags));
    if (form == AddressForm::kIpv6) {
      keys.push_back(Target(n, "IPAddress", kit::kIpv6Text, &iscsi_boot_target_ver2::target_ip_address));
    } else {
      keys.push_back({TargetKey(n, "IPAddress"), &kit::kIpv4Text,
                      [n](Block& b) { return View(b).targets(n).target_ip_address().first(kIpv4Bytes); }});
    }
    keys.push_back(Target(n, "TCPPort", kNumber, &iscsi_boot_target_ver2::tcp_port));
    keys.push_back(Target(n, "BootLUN", kNumber, &iscsi_boot_target_ver2::boot_lun));
    keys.push_back(Target(n, "iSCSIName", kit::kFieldText, &iscsi_boot_target_ver2::target_iscsi_name));
    keys.push_back(Target(n, "CHAPID", kit::kFieldText, &iscsi_boot_target_ver2::target_chap_id));
    keys.push_back(Target(n, "CHAPSecret", kit::kFieldText, &iscsi_boot_target_ver2::target_chap_secret));
  }
  keys.push_back(Row("MPIOMode", kMpioMode, &View::mpio_flags));
  keys.push_back(Row("MPIOMACAddress", kit::kColonHexText, &View::mpio_mac_address));
  keys.push_back(Row("UseIndependentTargetPortal", kIndependentTargetPortal, &View::mpio_flags));
  keys.push_back(Row("UseIndependentTargetName", kIndependentTargetName, &View::mpio_flags));
  return keys;
}

}  // namespace

AddressForm FormOf(const Block& block) {
  Block copy = block;
  return View(copy).Ipv6() ? AddressForm::kIpv6 : AddressForm::kIpv4;
}

AddressForm StagedForm(const kit::StagedLines& lines) {
  const std::optional<std::string> version = lines.Value(kIpVersionKey);
  const bool ipv6 = version && objects::CompareNoCase(*version, "IPv6") == 0;
  if (version) TraceLevel(1, "%s: IPv6 Version=%d", kOwner, ipv6 ? 1 : 0);
  return ipv6 ? AddressForm::kIpv6 : AddressForm::kIpv4;
}

const kit::KeyTable<Block>& Keys(AddressForm form) {
  static const kit::KeyTable<Block> kIpv4Keys = BuildKeys(AddressForm::kIpv4);
  static const kit::KeyTable<Block> kIpv6Keys = BuildKeys(AddressForm::kIpv6);
  return form == AddressForm::kIpv6 ? kIpv6Keys : kIpv4Keys;
}

const kit::ValueConverter* KeyConverter(AddressForm form, const std::string& key) {
  const kit::KeyRow<Block>* row = kit::FindKey(Keys(form), key);
  return row != nullptr ? row->converter : nullptr;
}

std::string TargetKey(std::uint32_t n, const char* field) {
  return std::string("BootTarget_").append(std::to_string(n)).append("_").append(field);
}

}  // namespace ten_gig_iscsi_boot

using ten_gig_iscsi_boot::kOwner;

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::CreateISCSIBootCfgFile(const std::string& path,
                                                                            objects::DvTenGigIscsiBootBlock block) {
  TraceLevel(1, "%s::CreateISCSIBootCfgFile: Entered", kOwner);
  const auto& keys = ten_gig_iscsi_boot::Keys(ten_gig_iscsi_boot::FormOf(block));
  kit::StagedFile file(path);
  if (const std::uint32_t s = file.Commit(kit::CreatedEntries(keys, block)); s != kCmdSuccess) {
    TraceLevel(4, "%s::CreateISCSIBootCfgFile: file ops failed", kOwner);
    return s;
  }
  TraceLevel(1, "%s::CreateISCSIBootCfgFile: Exiting", kOwner);
  return kCmdSuccess;
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::ReadISCSIBootCfgFile(const std::string& path,
                                                                          objects::DvTenGigIscsiBootBlock* block) {
  TraceLevel(1, "%s::ReadISCSIBootCfgFile: Entered", kOwner);
  const kit::StagedFile file(path);
  if (file.Refused()) {
    TraceLevel(4, "%s::ReadISCSIBootCfgFile: file ops failed", kOwner);
    return kCmdFileError;
  }
  if (block != nullptr && file.Present()) {
    kit::Overlay(file, ten_gig_iscsi_boot::Keys(ten_gig_iscsi_boot::StagedForm(file.Lines())), *block);
  }
  TraceLevel(1, "%s::ReadISCSIBootCfgFile: Exiting", kOwner);
  return kCmdSuccess;
}

}  // namespace skelder::cli
