#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/fcoe_boot/fcoe_boot_blocks.h"
#include "cli/modes/fcoe_boot/fcoe_boot_common.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/hex_groups_converter.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/kit/port_resolver.h"
#include "objects/nic/dv_ndis_device.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace fcoe_boot {
namespace {

constexpr const char* kOwner = TenGigFamily::kOwner;

// The general fields and value words of this mode's answer.
constexpr const char* kBootToFcoeTarget = "Boot To Fcoe Target";
constexpr const char* kTargetAsFirstHdd = "Target As First HDD";
constexpr const char* kLinkUpDelayTime = "Link Up Delay Time";
constexpr const char* kLunBusyRetryCount = "Lun Busy Retry Count";
constexpr const char* kFabricDiscoveryTimeout = "Fabric Discovery Timeout";
constexpr const char* kFcoeHbaBootMode = "Fcoe Hba Boot Mode";
constexpr const char* kOneTimeDisabled = "One Time Disabled";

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
};
const kit::GetAnswer kAnswer = {kAnswerType, kInfoField, kInfoType, kTexts, kOwner};

using Block = objects::DvTenGigFcoeBootBlock;
using View = FCoEBootCfgBlock;

constexpr std::uint32_t kNpar15Mode = 0x2;  // flags of the 10G partition record
constexpr std::uint32_t kReadRecordVersion = 5;

// The file's values: byte numbers and LUNs in decimal (read back: their low bits), the switches
// and the boot-to-target word.
const kit::DecimalConverter kNumber({});
constexpr kit::WordValue kBootToWords[] = {
    {View::kOneTimeDisabled, "OneTimeDisabled"},
    {View::kOneTimeDisabled | View::kBootToTarget, "OneTimeDisabled"},
    {View::kBootToTarget, kEnabled},
    {0, kDisabled},
};
const kit::WordConverter kBootTo({.mask = View::kOneTimeDisabled | View::kBootToTarget, .words = kBootToWords,
                                  .otherText = kDisabled});
const kit::SwitchConverter kFirstHdd(View::kTargetAsFirstHdd);
const kit::SwitchConverter kHbaBootMode(View::kHbaBootMode);
// Typed: the time-out and the retry count at most 60.
const kit::DecimalConverter kUpTo60({.limit = 60});

kit::KeyTable<Block> BuildKeys() {
  kit::KeyTable<Block> keys = {
      {"BootToFCoETarget", &kBootTo, [](Block& b) { return View(b).GeneralFlags(); }},
      {"TargetAsFirstHDD", &kFirstHdd, [](Block& b) { return View(b).GeneralFlags(); }},
      {"LinkUpDelayTime", &kNumber, [](Block& b) { return View(b).LinkUpDelayTime(); }},
      {"LunBusyRetryCount", &kNumber, [](Block& b) { return View(b).LunBusyRetryCount(); }},
      {"FabricDiscoveryTimeout", &kNumber, [](Block& b) { return View(b).FabricDiscoveryTimeout(); }},
      {"FcoeHbaBootMode", &kHbaBootMode, [](Block& b) { return View(b).GeneralFlags(); }},
  };
  AddTargetKeys(keys, kNumber, [](Block& b) { return View(b); });
  return keys;
}

}  // namespace

const kit::GetAnswer& TenGigFamily::Answer() { return kAnswer; }

std::uint32_t TenGigFamily::Preamble(kit::CommandMode& mode, std::uint32_t outputMode, std::vector<std::string>& args,
                                     const char* owner, Command command, Port& p) {
  const auto fail = [&](std::uint32_t status) {
    return WriteFailure(mode, outputMode, kAnswer, status, WithReboot(command));
  };
  if (const std::uint32_t s = p.at.Resolve(args, &PortResolver::GetHoxxPhyPortFromPortString);
      s != kCmdSuccess) {
    TraceLevel(Changes(command) ? 1 : 4, "%s: GetHoxxPhyPortFromPortString failed with uRet=%u", owner, s);
    return fail(s);
  }
  p.port = p.at.Port();
  const objects::DvPhyAdapterInfo& a = p.at.adapterInfo;
  const std::uint8_t portIndex = p.at.portNumber;
  if (IsFcoeNpar15Board(a)) {
    TraceLevel(4, "%s: FCoE Boot Cfg not supported in NPAR 1.5 mode", owner);
    return fail(kCmdFeatureNotSupported);
  }
  const std::uint32_t oemMode = port::OemMode(a);
  if (Changes(command) && IsTovoAdapter(a) && (oemMode == 6 || oemMode == 7)) {
    TraceLevel(4, "%s: Changing FCoE Boot Config settings not supported in Fsgt mode", owner);
    return fail(kCmdFsgtManaged);
  }
  if (HasOneGigPorts(a) && (portIndex == 2 || portIndex == 3)) {
    TraceLevel(4, "%s: Feature not supported for this port", owner);
    return fail(kCmdFeatureNotSupported);
  }
  objects::DvObjPtr functionHolder, nicHolder;
  std::uint32_t index = 0;
  objects::DvFunction* function =
      p.port == nullptr ? nullptr
                        : FirstFunctionWith(*p.port, &objects::DvFunction::GetNdisDevice, owner, "Get Ndis device",
                                            functionHolder, nicHolder, &index);
  if (function == nullptr) {
    TraceLevel(4, "%s: Get function failed to get valid instance", owner);
    return fail(kCmdFunctionNotFound);
  }
  NIC_PART_CFG parts{};
  parts.version = kReadRecordVersion;
  if (const objects::DvResult r = function->GetNicPartCfg(parts); r != objects::kDvOk) {
    TraceLevel(1, "%s: Get GetNicPartCfg failed for instance=%u, err=%u", owner, index, r);
    return fail(kCmdReadError);
  }
  if (IsTovoAdapter(a) && (parts.flags & kNpar15Mode) != 0) {
    TraceLevel(4, "%s: FCoE Boot Cfg not supported in NPAR 1.5 mode", owner);
    return fail(kCmdFeatureNotSupported);
  }
  p.record = Block{};
  if (const objects::DvResult r = p.port->GetFcoeCfg(p.record); r != objects::kDvOk) {
    TraceLevel(Changes(command) ? 1 : 4, "%s: GetFcoeCfg failed with error=%u", owner, r);
    return fail(kCmdReadError);
  }
  if (Changes(command)) {
    if (const std::uint32_t s = StagedPath(args, p.path); s != kCmdSuccess) return fail(s);
  }
  return kCmdSuccess;
}

const kit::KeyTable<Block>& TenGigFamily::Keys(const Port&) { return TenGigKeys(); }

void TenGigFamily::Show(kit::CommandMode& mode, std::uint32_t outputMode, const Port&, const Block& block,
                        bool afterSet) {
  TraceLevel(1, "%s::DisplayFCoEBootCfgInfo: Entered", kOwner);
  WriteConfiguration(mode, outputMode, kAnswer, TenGigGeneralFields(block), TenGigTargets(block), afterSet);
  TraceLevel(1, "%s::DisplayFCoEBootCfgInfo: Exiting", kOwner);
}

std::uint32_t TenGigFamily::Write(Port& p, Block& block, bool& reboot, const char* owner) {
  Block written = block;  // the write turns its block into the NVRAM's order
  const objects::DvResult r = p.port->SetFcoeCfg(written);
  if (r != objects::kDvOk) TraceLevel(1, "%s: Set FCoE Cfg answered %u", owner, r);
  // 16: stored, applied at the next boot.
  return kit::WriteOutcome(r, {objects::kDvOk, objects::kDvRebootRequired}, objects::kDvRebootRequired,
                           kCmdCfgUpdateError, reboot);
}

const kit::KeyTable<Block>& TenGigKeys() {
  static const kit::KeyTable<Block> keys = BuildKeys();
  return keys;
}

kit::OptionTable TenGigFamily::GeneralOptions() {
  constexpr kit::EmptyWord kEmpty = kit::EmptyWord::kStagedEmpty;
  return {
      {"--boot-to-fcoe-target", "-o", "BootToFCoETarget", &kBootTo, kEmpty},
      {"--fcoe-hba-boot-mode", "-m", "FcoeHbaBootMode", &kHbaBootMode, kEmpty},
      {"--target-as-first-hdd", "-f", "TargetAsFirstHDD", &kFirstHdd, kEmpty},
      {"--fabric-discovery-timeout", "-d", "FabricDiscoveryTimeout", &kUpTo60},
      {"--link-up-delay-time", "-u", "LinkUpDelayTime", &kNumber},
      {"--lun-busy-retry-count", "-r", "LunBusyRetryCount", &kUpTo60},
  };
}

kit::OptionTable TenGigFamily::TargetOptions(std::uint32_t target) { return fcoe_boot::TargetOptions(target, kNumber); }

kit::FieldList TenGigGeneralFields(Block block) {
  const View view(block);
  const std::uint32_t flags = static_cast<std::uint32_t>(kit::FieldNumber(view.GeneralFlags()));
  const char* bootTo = (flags & View::kOneTimeDisabled) != 0 ? kOneTimeDisabled
                                                             : SwitchText((flags & View::kBootToTarget) != 0);
  return {
      kit::StringField(kBootToFcoeTarget, bootTo),
      kit::StringField(kTargetAsFirstHdd, SwitchText((flags & View::kTargetAsFirstHdd) != 0)),
      kit::IntField(kLinkUpDelayTime, view.LinkUpDelayTime()[0], kIntU32),
      kit::IntField(kLunBusyRetryCount, view.LunBusyRetryCount()[0], kIntU32),
      kit::IntField(kFabricDiscoveryTimeout, view.FabricDiscoveryTimeout()[0], kIntU32),
      kit::StringField(kFcoeHbaBootMode, SwitchText((flags & View::kHbaBootMode) != 0)),
  };
}

std::vector<kit::FieldList> TenGigTargets(Block block) { return TargetsOf(View(block)); }

bool IsFcoeNpar15Board(const objects::DvPhyAdapterInfo& a) {
  if (!IsTovoAdapter(a)) return false;
  if (a.vendor_id != product::kMakerVendorId || a.device_id != product::kFcoeNpar15BoardDeviceId ||
      a.subsystem_vendor_id != product::kTovarSubsystemVendorId) {
    return false;
  }
  for (std::uint32_t id : product::kFcoeNpar15BoardSubsystemIds) {
    if (a.subsystem_id == id) return true;
  }
  return false;
}

}  // namespace fcoe_boot
}  // namespace skelder::cli
