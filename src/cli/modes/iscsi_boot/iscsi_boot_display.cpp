// The block as the iscsibootcfg mode's answer: general, initiator, target and MPIO parameters,
// each a list of one structure (the targets: one for each of the two), the addresses in the form
// of the block's flags bit 8, texts up to their capacity and secrets as a mask.

#include <vector>

#include "cli/modes/iscsi_boot/iscsi_boot_keys.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/hex_groups_converter.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace ten_gig_iscsi_boot {
namespace {

using View = iscsi_boot_cfg_ver2;

constexpr const char* kDisplayOwner = "PhysicalPortISCSIBootCfgCmdsProcessor::DisplayISCSIBootCfgInfo";

std::uint64_t Number(std::span<const std::uint8_t> field) { return kit::FieldNumber(field); }
const char* Switch(std::uint64_t word, std::uint64_t bit) {
  return (word & bit) != 0 ? kit::kEnabledWord : kit::kDisabledWord;
}

class Fields {
 public:
  explicit Fields(Block& block) : mView(block), mFlags(mView.FlagWord()), mIpv6(mView.Ipv6()) {}

  kit::FieldList General() const {
    const char* bootTo = (mFlags & View::kOneTimeDisabled) != 0 ? "One Time Disabled"
                                                                : Switch(mFlags, View::kBootToTarget);
    return {
        kit::StringField("Tcp Ip Parameters Via DHCP", Switch(mFlags, View::kTcpIpViaDhcp)),
        kit::StringField("Iscsi Parameters Via DHCP", Switch(mFlags, View::kIscsiViaDhcp)),
        kit::StringField("Chap Authentication", Switch(mFlags, View::kChapAuthentication)),
        kit::StringField("Boot To Iscsi Target", bootTo),
        kit::StringField("Dhcp Vendor Id", kit::kFieldText.Text(mView.dhcp_vendor_id())),
        kit::IntField("Link Up Delay Time", Number(mView.link_up_delay_time()), kIntU32),
        kit::StringField("Use Tcp Timestamp", Switch(mFlags, View::kUseTcpTimestamp)),
        kit::StringField("Target As First HDD", Switch(mFlags, View::kTargetAsFirstHdd)),
        kit::IntField("Lun Busy Retry Count", Number(mView.lun_busy_retry_count()), kIntU32),
        kit::StringField("Ip Version", mIpv6 ? "IPv6" : "IPv4"),
        kit::StringField("Hba Boot Mode", Switch(mFlags, View::kHbaBootMode)),
    };
  }

  kit::FieldList Initiator() const {
    return {
        kit::StringField("Initiator IP Address", Address(mView.initiator_ip_address())),
        kit::StringField("Subnet Mask", Address(mView.subnet_mask())),
        kit::StringField("Default Gateway", Address(mView.default_gateway())),
        kit::StringField("Primary DNS", Address(mView.primary_dns())),
        kit::StringField("Secondary DNS", Address(mView.secondary_dns())),
        kit::StringField("Initiator Iscsi Name", kit::kFieldText.Text(mView.initiator_iscsi_name())),
        kit::StringField("Initiator Chap Id", kit::kFieldText.Text(mView.initiator_chap_id())),
        kit::StringField("Initiator Chap Secret", kit::MaskedSecret(mView.initiator_chap_secret())),
    };
  }

  kit::FieldList Target(std::uint32_t n) const {
    const iscsi_boot_target_ver2 t = mView.targets(n);
    return {
        kit::IntField("Target Number", n, kIntU32),
        kit::StringField("Connect", Switch(Number(t.target_flags()), iscsi_boot_target_ver2::kConnect)),
        kit::StringField("Target IP Address", Address(t.target_ip_address())),
        kit::IntField("Target Tcp Port", Number(t.tcp_port()), kIntU32),
        kit::IntField("Target Boot LUN", Number(t.boot_lun()), kIntU32),
        kit::StringField("Target Iscsi Name", kit::kFieldText.Text(t.target_iscsi_name())),
        kit::StringField("Target Chap Id", kit::kFieldText.Text(t.target_chap_id())),
        kit::StringField("Target Chap Secret", kit::MaskedSecret(t.target_chap_secret())),
    };
  }

  kit::FieldList Mpio() const {
    const std::uint64_t mpio = Number(mView.mpio_flags());
    return {
        kit::StringField("Mpio Mode", Switch(mpio, View::kMpioMode)),
        kit::StringField("MAC Address", kit::kColonHexText.Text(mView.mpio_mac_address())),
        kit::StringField("Use Independent Target Portal", Switch(mpio, View::kIndependentTargetPortal)),
        kit::StringField("Use Independent Target Name", Switch(mpio, View::kIndependentTargetName)),
    };
  }

 private:
  // Every address of a block in one form: the first four bytes in decimal, or all sixteen as
  // hexadecimal pairs.
  std::string Address(std::span<const std::uint8_t> field) const {
    return mIpv6 ? kit::kIpv6Text.Text(field) : kit::kIpv4Text.Text(field.first(kIpv4Bytes));
  }

  View mView;
  std::uint32_t mFlags;
  bool mIpv6;
};

const StatusTextTable kNoTexts = {};

}  // namespace
}  // namespace ten_gig_iscsi_boot

void PhysicalPortISCSIBootCfgCmdsProcessor::DisplayISCSIBootCfgInfo(std::uint32_t outputMode, bool showReboot,
                                                                     bool rebootRequired,
                                                                     objects::DvTenGigIscsiBootBlock cfg) {
  using ten_gig_iscsi_boot::kDisplayOwner;
  TraceLevel(1, "%s: Entered", kDisplayOwner);
  const ten_gig_iscsi_boot::Fields fields(cfg);
  std::vector<kit::FieldList> targets;
  for (std::uint32_t n = 0; n < ten_gig_iscsi_boot::kTargetCount; ++n) targets.push_back(fields.Target(n));
  const kit::FieldList info = {
      kit::StructureListField("General Parameters", "GeneralParametersList", {fields.General()}),
      kit::StructureListField("Initiator Parameters", "InitiatorParametersList", {fields.Initiator()}),
      kit::StructureListField("Boot Targets", "BootTargetList", std::move(targets)),
      kit::StructureListField("Mpio Parameters", "MpioParametersList", {fields.Mpio()}),
  };
  kit::FieldList extra;
  if (showReboot) extra.push_back(kit::BoolField("Reboot Required", rebootRequired));
  const kit::GetAnswer answer = {"ISCSIBootConfiguration", "ISCSIBootInfo", "ISCSIBootInfoList",
                                 ten_gig_iscsi_boot::kNoTexts, kDisplayOwner};
  kit::WriteGetSuccess(*this, outputMode, answer, {info}, extra);
  TraceLevel(1, "%s: Exiting", kDisplayOwner);
}

}  // namespace skelder::cli
