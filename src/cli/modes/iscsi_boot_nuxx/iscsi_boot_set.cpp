// set of the iscsibootcfgnuxx mode: the staged file laid over the live record, the record written,
// the boot protocol of the port's boot function set (for iSCSI boot the port's network function,
// when the boot is offloaded, and its FCoE function cleared), the result shown with "Reboot
// Required" and the file removed.

#include <limits>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_staging.h"
#include "cli/modes/iscsi_boot_nuxx/physical_port_iscsi_boot_cfg_nuxx_cmds_processor.h"
#include "cli/modes/kit/adapter_change.h"
#include "cli/modes/kit/boot_functions.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

using namespace iscsi_boot;

constexpr const char* kBody = "CmdSetCommon";

// The library's answers to a record write: 0 written, 201 (16 here) stored for the next boot.
constexpr objects::DvResult kStoredForNextBoot = 16;
constexpr std::uint8_t kFcoePersonality = 0x8;

// A function of the port carries an FCoE device.
bool HasFcoeFunction(objects::DvPhysicalPort& port) {
  constexpr std::uint32_t kLastIndex = std::numeric_limits<std::uint16_t>::max();
  for (std::uint32_t i = 0; i < port.GetFunctionCount() && i <= kLastIndex; ++i) {
    objects::DvObjPtr functionObject;
    const objects::DvResult r = port.GetFunction(static_cast<std::uint16_t>(i), functionObject);
    objects::DvFunction* function = functionObject.As<objects::DvFunction>();
    if (r != objects::kDvOk || function == nullptr) {
      TraceLevel(1, "%s::%s: Get function failed in FCoE for instance=%d, err=%d", kClass, kBody, static_cast<int>(i),
                 static_cast<int>(r));
      continue;
    }
    TraceLevel(1, "%s::%s: Got function in FCoE for instance=%d", kClass, kBody, static_cast<int>(i));
    objects::DvObjPtr device;
    const objects::DvResult d = function->GetFCoEDevice(device);
    if (d != objects::kDvOk || !device) {
      TraceLevel(1, "%s::%s: Get FCoE device failed for instance=%d, err=%d", kClass, kBody, static_cast<int>(i),
                 static_cast<int>(d));
      continue;
    }
    return true;
  }
  return false;
}

// For iSCSI boot: the port's network function (when the boot is offloaded) and its FCoE function
// boot nothing else. Failures are traced and change nothing else.
void ClearOtherBootFunctions(ISCSIBootCfgContext& context) {
  const std::string owner = std::string(kClass) + "::" + kBody;
  objects::DvPhysicalPort& port = context.Port();
  const std::uint8_t portNumber = context.PortNumber();
  if (context.bootFunctionNumber != portNumber) {
    kit::ClearBootProtocol(port, context.at.portInfo, portNumber, owner.c_str());
  }
  if (!HasFcoeFunction(port)) return;
  const std::optional<std::uint32_t> fcoe = kit::FirstPartitionOfPort(
      context.nicPartCfg, context.at.adapterInfo.max_phy_ports, portNumber, kFcoePersonality);
  if (fcoe) kit::ClearBootProtocol(port, context.at.portInfo, *fcoe, owner.c_str());
}

}  // namespace

std::uint32_t PhysicalPortISCSIBootCfgNuxxCmdsProcessor::CmdSetCommon(kit::CommandMode& mode,
                                                                      std::vector<std::string>& args,
                                                                      std::uint32_t outputMode) {
  ISCSIBootCfgContext context;
  context.commandName = kBody;
  context.outputMode = outputMode;
  context.withRebootFlag = true;
  context.refuseInFsgtMode = true;
  std::uint32_t status = GatherISCSIBootCfgContext(mode, args, context);
  if (status != kCmdSuccess) return status;
  const auto fail = [&](std::uint32_t s) {
    DisplayError(mode, s, outputMode, true, false);
    return s;
  };
  if ((status = StagedPath(context, args, context.stagedPath)) != kCmdSuccess) return fail(status);
  kit::StagedFile file(context.stagedPath);
  if (!file.Present() || file.Refused()) {
    TraceLevel(4, "%s::%s: %s file not present", kClass, kBody, context.stagedPath.c_str());
    return fail(kCmdFileError);
  }
  // Without a BootProtocol line the boot function keeps its protocol.
  constexpr std::uint32_t kKept = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t bootProtocol = kKept;
  ReadISCSIBootCfgFile(file.Lines(), context.at.adapterInfo, context.PortNumber(), context.iscsiCfg, &bootProtocol,
                       context.nicPartCfg);
  // The record, the boot function's protocol and the other functions' clears: one change.
  VykmapiDeviceChange change;
  if (const objects::DvResult r = context.Port().SetIscsiCfg(context.iscsiCfg);
      r != objects::kDvOk && r != kStoredForNextBoot) {
    TraceLevel(1, "%s::%s: Set iSCSI Cfg failed, err=%d", kClass, kBody, static_cast<int>(r));
    return fail(kCmdCfgUpdateError);
  }
  if ((status = ReadISCSIBootAgentCfg(mode, context)) != kCmdSuccess) return status;
  if (bootProtocol == kKept) bootProtocol = context.bootCfgInfo.BootProtocol;
  // A boot function that already has the protocol is not written again: the adapter then takes
  // the whole change in the record's one write.
  if (context.bootCfgInfo.BootProtocol == bootProtocol) {
    TraceLevel(1, "%s::%s: boot protocol of function %u unchanged", kClass, kBody, context.bootFunctionNumber);
  } else {
    context.bootCfgInfo.BootProtocol = bootProtocol;
    if (const objects::DvResult r = context.Port().SetBootCfgInfo(context.bootCfgInfo); r != objects::kDvOk) {
      TraceLevel(1, "%s::%s: Set iSCSI boot protocol failed, err=%d", kClass, kBody, static_cast<int>(r));
      return fail(kCmdCfgUpdateError);
    }
  }
  if (bootProtocol == objects::kBootIscsi) ClearOtherBootFunctions(context);
  kit::CommitChange(change, kit::PlaceOf(context.at.portInfo), false);
  DisplayISCSIBootCfgNuxxInfo(mode, context.PortNumber(), bootProtocol, outputMode, true, true, context.iscsiCfg);
  if (file.Remove() != kCmdSuccess) TraceLevel(4, "%s::%s: %s not removed", kClass, kBody, context.stagedPath.c_str());
  TraceLevel(1, "%s::%s: Exiting", kClass, kBody);
  return kCmdSuccess;
}

}  // namespace skelder::cli
