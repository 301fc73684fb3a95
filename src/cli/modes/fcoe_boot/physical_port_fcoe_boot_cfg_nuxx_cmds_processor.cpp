/*
 * Reads, shows and changes the FCoE boot settings of one port, which live in two places: the
 * port's section of the FCoE record, and the boot protocol of its first FCoE function. Preamble
 * resolves the port, applies the checks and joins both into p.record. The key and option tables
 * then tie file keys and typed options to fields of that record, and Show turns it into an answer.
 * Write splits it again, record first and boot protocol second, and for an FCoE boot clears the
 * port's competing boot functions. Write reuses the PCI address kept in p.bootCfg, so Preamble
 * must have succeeded on the same Port.
 */
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_nuxx_cmds_processor.h"

#include "cli/cmd_status.h"
#include "cli/modes/fcoe_boot/fcoe_boot_blocks.h"
#include "cli/modes/fcoe_boot/fcoe_boot_common.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/boot_functions.h"
#include "cli/modes/kit/port_record_fields.h"
#include "cli/modes/kit/port_resolver.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/nic/dv_ndis_device.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace fcoe_boot {
namespace {

constexpr const char* kOwner = NuxxFamily::kOwner;

// The general fields and value words of this mode's answer.
constexpr const char* kBootProtocol = "Boot Protocol";
constexpr const char* kFipVlan = "Fip Vlan";
constexpr const char* kTargetLoginRetryCount = "Target Login Retry Count";
constexpr const char* kFabricLoginRetryCount = "Fabric Login Retry Count";
constexpr const char* kFcoeWord = "FCOE";
constexpr const char* kNoneWord = "None";

// These texts reach the answer through kAnswer, so a new status returned by Preamble needs a row
// here to have a text of its own.
const StatusTextTable kTexts = {
    {kCmdParamError, "Failed, Parameter Error"},
    {kCmdInvalidParam, "Failed, Invalid Parameter"},
    {kCmdReadError, "Failed, Cfg Read Error"},
    {kCmdHostNotFound, "Failed, Host Not Found"},
    {kCmdFileError, "Failed, File Error"},
    {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
    {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
    {kCmdFunctionNotFound, "Failed, Function Not Found"},
    {kCmdStorageInfoError, "Failed, Get Storage Info Failed"},
    {kCmdFeatureNotSupported, "Failed, Feature Not Supported on this port"},
    {kCmdFsgtManaged, "Failed, Feature Not supported in Fsgt config"},
};
const kit::GetAnswer kAnswer = {kAnswerType, kInfoField, kInfoType, kTexts, kOwner};

using Settings = NuxxBootSettings;
using View = FCoEBootCfgNuxxBlock;

// Goes into the Version field of a zeroed TAMSIN_FCOE_INFO before GetFCoEInfo fills it; the
// constant below does the same for GetNUXXNicPartCfg.
constexpr std::uint32_t kFcoeInfoVersion = 2;
constexpr std::uint32_t kPartitionVersion = 8;

// The file's values. The boot protocol: "FCOE" for FCoE boot, "None" for every other protocol;
// read back, "FCOE" (any case) is FCoE boot and every other text none.
constexpr kit::WordValue kProtocolWords[] = {{objects::kBootFcoe, kFcoeWord}, {objects::kBootNone, kNoneWord}};
// A protocol that is neither of the two words does not survive staging: it goes into the file as
// "None" and comes back as kBootNone.
const kit::WordConverter kProtocol({.mask = 0xFFFFFFFFu, .words = kProtocolWords, .otherText = kNoneWord,
                                    .otherRead = objects::kBootNone});
// No limit is set for values read from the file; the limit of 60 belongs to the typed options.
const kit::DecimalConverter kNumber({});
// For example, a word of 0xF064 is staged as 100 (0x064), and reading back 200 makes it 0xF0C8.
const kit::DecimalConverter kFipVlanFile({.width = 12});  // the low 12 bits; the word's others kept
const kit::DecimalConverter kLun({.signedText = true});   // written as a signed 32-bit number
// Typed: the retry counts at most 60, the FIP VLAN at most 4094.
const kit::DecimalConverter kUpTo60({.limit = 60});
// Twelve bits would also admit 4095, which 802.1Q reserves, hence the separate limit.
const kit::DecimalConverter kFipVlanOption({.width = 12, .limit = 4094});

// The partition record through each NIC function of the port: the last one read whole.
bool LastPartitionRecord(objects::DvPhysicalPort& port, const char* owner, NUXX_NIC_PART_CFG& last) {
  // A function that fails at some step is traced and skipped, and `last` is assigned only after a
  // complete read. With functions 0, 1 and 2 where 2 fails, `last` holds the record of function 1.
  // When the result is false, `last` is as the caller left it.
  bool read = false;
  const std::uint32_t count = port.GetFunctionCount();
  // The second bound keeps the cast below exact: an index of 65,536 would wrap to function 0.
  for (std::uint32_t i = 0; i < count && i <= 0xFFFF; ++i) {
    objects::DvObjPtr functionHolder, nicHolder;
    const objects::DvResult got = port.GetFunction(static_cast<std::uint16_t>(i), functionHolder);
    auto* f = functionHolder.As<objects::DvFunction>();
    if (got != objects::kDvOk || f == nullptr) {
      TraceLevel(1, "%s: Get function failed in NIC for instance=%u, err=%u", owner, i, got);
      continue;
    }
    TraceLevel(1, "%s: Got function in NIC for instance=%u", owner, i);
    // The NIC device itself is not used; having one is what qualifies the function for the
    // partition read.
    if (kit::FunctionDevice<objects::DvNdisDevice>(*f, &objects::DvFunction::GetNdisDevice, nicHolder) == nullptr) {
      TraceLevel(1, "%s: Get Ndis device failed for instance=%u", owner, i);
      continue;
    }
    // A fresh zeroed record for each function, so a failed read leaves nothing behind for the next
    // one or in `last`.
    NUXX_NIC_PART_CFG parts{};
    parts.version = kPartitionVersion;
    if (const objects::DvResult r = f->GetNUXXNicPartCfg(parts); r != objects::kDvOk) {
      TraceLevel(1, "%s: Get GetNUXXNicPartCfg failed for instance=%u, err=%u", owner, i, r);
      continue;
    }
    last = parts;
    read = true;
  }
  return read;
}

}  // namespace

const kit::GetAnswer& NuxxFamily::Answer() { return kAnswer; }

// Fills `p` step by step, each step relying on those before it. On failure the answer has already
// been written when the status comes back, and `p` may be only partly filled.
std::uint32_t NuxxFamily::Preamble(kit::CommandMode& mode, std::uint32_t outputMode, std::vector<std::string>& args,
                                   const char* owner, Command command, Port& p) {
  const auto fail = [&](std::uint32_t status) {
    return WriteFailure(mode, outputMode, kAnswer, status, WithReboot(command));
  };
  if (const std::uint32_t s = p.at.Resolve(args, &PortResolver::GetNuxxPhyPortFromPortString);
      s != kCmdSuccess) {
    TraceLevel(1, "%s: Get phy port failed failed err=%u", owner, s);
    return fail(s);
  }
  p.port = p.at.Port();
  const objects::DvPhyAdapterInfo& a = p.at.adapterInfo;
  if (p.at.portInfo.one_gig_only != 0) {
    TraceLevel(1, "%s: Feature not supported for this port, nic_type=%u", owner, a.nic_type);
    return fail(kCmdFeatureNotSupported);
  }
  // OEM modes 6 and 7 block the changing commands only; showing the settings goes on past this
  // check.
  const std::uint32_t oemMode = port::OemMode(a);
  if (Changes(command) && IsTovoAdapter(a) && (oemMode == 6 || oemMode == 7)) {
    TraceLevel(4, "%s: Changing FCoE Boot Config settings not supported in Fsgt mode", owner);
    return fail(kCmdFsgtManaged);
  }
  // The record holds four port sections; a port past them has none.
  if (p.at.portNumber >= View::kSections || p.port == nullptr) {
    TraceLevel(1, "%s: the record has no section for port %u", owner, p.at.portNumber);
    return fail(kCmdFeatureNotSupported);
  }
  // GetFcoeCfg fills only the record half. The boot protocol stays 0 until it is read from the
  // FCoE function further down.
  p.record = Settings{};
  if (const objects::DvResult r = p.port->GetFcoeCfg(p.record.record); r != objects::kDvOk) {
    TraceLevel(1, "%s: Get FCoE Cfg failed, err=%u", owner, r);
    return fail(kCmdReadError);
  }
  // The holders are declared out here because `fcoe` is taken from fcoeHolder and is used after
  // the search has returned.
  objects::DvObjPtr functionHolder, fcoeHolder;
  if (FirstFunctionWith(*p.port, &objects::DvFunction::GetFCoEDevice, owner, "Get FCoE device", functionHolder,
                        fcoeHolder) == nullptr) {
    TraceLevel(1, "%s: No FCoE device found", owner);
    return fail(kCmdFunctionNotFound);
  }
  TraceLevel(1, "%s: Got FCoE device", owner);
  auto* fcoe = fcoeHolder.As<objects::DvFCoEDevice>();
  TAMSIN_FCOE_INFO info{};
  info.Version = kFcoeInfoVersion;
  // A holder without an FCoE device is turned into an error code, so it takes the same path as a
  // failed read and the null pointer is not followed.
  const objects::DvResult got = fcoe == nullptr ? objects::kDvObjectNotThere : fcoe->GetFCoEInfo(info);
  if (got != objects::kDvOk) {
    TraceLevel(1, "%s: Get FCoE device info failed, err=%u", owner, got);
    return fail(kCmdStorageInfoError);
  }
  TraceLevel(1, "%s: Got FCoE info", owner);
  // The PCI bus, device, function and domain name the function whose boot settings are wanted, so
  // they are set before the call. The filled structure stays in `p` for Write.
  p.bootCfg = objects::DvBootCfgInfo{};
  p.bootCfg.BusNo = info.PciBusNum;
  p.bootCfg.DeviceNo = info.PciDeviceNum;
  p.bootCfg.FunctionNo = info.PciFunctionNum;
  p.bootCfg.DomainNo = info.PciDomainNum;
  if (const objects::DvResult r = p.port->GetBootCfgInfo(p.bootCfg); r != objects::kDvOk) {
    TraceLevel(1, "%s: Get FCoE device info failed, err=%u", owner, r);
    return fail(kCmdReadError);
  }
  // Copied next to the record so that the BootProtocol key can reach it like any other staged
  // setting.
  p.record.bootProtocol = p.bootCfg.BootProtocol;
  if (Changes(command)) {
    // Worked out last, so a port that fails an earlier check is reported before any trouble with
    // the path.
    if (const std::uint32_t s = StagedPath(args, p.path); s != kCmdSuccess) return fail(s);
  }
  return kCmdSuccess;
}

// The port number is below View::kSections here, because Preamble refuses the others; NuxxKeys
// does not check it again.
kit::KeyTable<Settings> NuxxFamily::Keys(const Port& p) { return NuxxKeys(p.at.portNumber); }

void NuxxFamily::Show(kit::CommandMode& mode, std::uint32_t outputMode, const Port& p, const Settings& settings,
                      bool afterSet) {
  TraceLevel(1, "%s::DisplayFCoEBootCfgNuxxInfo: Entered", kOwner);
  WriteConfiguration(mode, outputMode, kAnswer, NuxxGeneralFields(settings, p.at.portNumber),
                     NuxxTargets(settings, p.at.portNumber), afterSet);
  TraceLevel(1, "%s::DisplayFCoEBootCfgNuxxInfo: Exiting", kOwner);
}

// Stores the settings in two writes, and the second starts only if the first succeeded. When the
// boot protocol write fails, the status is a failure although the record has already been handed
// over.
std::uint32_t NuxxFamily::Write(Port& p, Settings& settings, bool& reboot, const char* owner) {
  // SetFcoeCfg gets a copy, so nothing it does to its argument reaches the caller's settings.
  objects::DvFcoeBootCfg written = settings.record;
  const objects::DvResult r = p.port->SetFcoeCfg(written);
  // 16: stored, applied at the next boot; the boot protocol still follows.
  if (kit::WriteOutcome(r, {objects::kDvOk, objects::kDvRebootRequired}, objects::kDvRebootRequired,
                        kCmdCfgUpdateError, reboot) != kCmdSuccess) {
    TraceLevel(1, "%s: Set FCoE Cfg failed, err=%u", owner, r);
    return kCmdCfgUpdateError;
  }
  // Starts from what Preamble read, which keeps the function's PCI address and its other boot
  // settings; only the protocol is replaced.
  objects::DvBootCfgInfo boot = p.bootCfg;
  boot.BootProtocol = settings.bootProtocol;
  if (const objects::DvResult w = p.port->SetBootCfgInfo(boot); w != objects::kDvOk) {
    TraceLevel(1, "%s: Set FCoE boot protocol failed, err=%u", owner, w);
    return kCmdCfgUpdateError;
  }
  // Runs after both writes succeeded, so a failed change leaves the other boot functions as they
  // were. It returns nothing, and its failures do not alter the status.
  if (settings.bootProtocol == objects::kBootFcoe) {
    ClearOtherBootFunctions(*p.port, p.at.adapterInfo, p.at.portInfo, p.at.portNumber, owner);
  }
  return kCmdSuccess;
}

kit::KeyTable<Settings> NuxxKeys(std::uint8_t portIndex) {
  // The port index, and `view` in the entries below, are captured by value because the accessors
  // live on in the returned table. Each access builds its view over the settings passed to it, so
  // one table serves any Settings object.
  const auto view = [portIndex](Settings& s) { return View(s.record, portIndex); };
  kit::KeyTable<Settings> keys = {
      {"BootProtocol", &kProtocol, [](Settings& s) { return kit::FieldBytes(s.bootProtocol); }},
      {"FipVlan", &kFipVlanFile, [view](Settings& s) { return view(s).FipVlanWord(); }},
      {"TargetLoginRetryCount", &kNumber, [view](Settings& s) { return view(s).TargetLoginRetryCount(); }},
      {"FabricLoginRetryCount", &kNumber, [view](Settings& s) { return view(s).FabricLoginRetryCount(); }},
  };
  // The target keys are handled after the four general ones and use the signed LUN converter.
  AddTargetKeys(keys, kLun, view);
  return keys;
}

// The third column must match a key name in NuxxKeys. The typed limits are applied here, while the
// file keys have converters without them.
kit::OptionTable NuxxFamily::GeneralOptions() {
  return {
      {"--boot-protocol", "-o", "BootProtocol", &kProtocol, kit::EmptyWord::kStagedEmpty},
      {"--fabric-login-retry-count", "-f", "FabricLoginRetryCount", &kUpTo60},
      {"--target-login-retry-count", "-r", "TargetLoginRetryCount", &kUpTo60},
      {"--fip-vlan", "-v", "FipVlan", &kFipVlanOption},
  };
}

// Typed LUNs use the same signed converter as the file's LUN keys, so both accept the same text.
kit::OptionTable NuxxFamily::TargetOptions(std::uint32_t target) { return fcoe_boot::TargetOptions(target, kLun); }

kit::FieldList NuxxGeneralFields(Settings settings, std::uint8_t portIndex) {
  const View view(settings.record, portIndex);
  // The FIP VLAN is cut to its low 12 bits, as in the staged file: 0xF064 is shown as 100. A
  // protocol other than FCoE is shown as "None".
  return {
      kit::StringField(kBootProtocol, settings.bootProtocol == objects::kBootFcoe ? kFcoeWord : kNoneWord),
      kit::IntField(kFipVlan, kit::FieldNumber(view.FipVlanWord()) & 0xFFF, kIntU32),
      kit::IntField(kTargetLoginRetryCount, view.TargetLoginRetryCount()[0], kIntU32),
      kit::IntField(kFabricLoginRetryCount, view.FabricLoginRetryCount()[0], kIntU32),
  };
}

std::vector<kit::FieldList> NuxxTargets(Settings settings, std::uint8_t portIndex) {
  return TargetsOf(View(settings.record, portIndex));
}

// Works in two steps, the PCI function numbered like the port and then the iSCSI partition. For
// port 1 on a board that is not a Tovo one, function 1 is cleared first and then the first iSCSI
// partition of port 1, if there is one.
void ClearOtherBootFunctions(objects::DvPhysicalPort& port, const objects::DvPhyAdapterInfo& adapterInfo,
                             const objects::DvPhyPortInfo& portInfo, std::uint8_t portIndex, const char* owner) {
  NUXX_NIC_PART_CFG parts{};
  const bool read = LastPartitionRecord(port, owner, parts);
  // Both steps depend on a partition record having been read, even this one, which takes its
  // function number from the port index.
  if (read && !IsTovoNuxxAdapter(adapterInfo)) {
    TraceLevel(1, "%s: Going to disable the boot protocol of function %u", owner, portIndex);
    kit::ClearBootProtocol(port, portInfo, portIndex, owner);
  }
  if (!read) {
    TraceLevel(4, "%s: no partition record read: the iSCSI function is left alone", owner);
    return;
  }
  const std::optional<std::uint32_t> iscsi =
      kit::FirstPartitionOfPort(parts, adapterInfo.max_phy_ports, portIndex, kPartIscsi);
  // A port without an iSCSI partition is an ordinary case and ends the work here.
  if (!iscsi) {
    TraceLevel(1, "%s: no iSCSI function on port %u", owner, portIndex);
    return;
  }
  TraceLevel(1, "%s: Going to disable the boot protocol of the iSCSI function %u", owner, *iscsi);
  kit::ClearBootProtocol(port, portInfo, *iscsi, owner);
}

}  // namespace fcoe_boot
}  // namespace skelder::cli
