#include "cli/cmd_status.h"
#include "cli/console.h"
#include "cli/modes/adapter/adapter_cmds_processor.h"
#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/identifiers.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {
namespace {

constexpr const char* kOwner = "AdapterCmdsProcessor";

// Every update programs a bundle, leaves the reset to the next reboot and forces the version.
constexpr std::uint8_t kNoReset = 1;
constexpr std::uint8_t kForce = 1;
constexpr const char* kImageOption = "-yzb";
constexpr const char* kDumpFile = "/var/tmp/dump.bin";

const StatusTextTable kTexts = {
    {kCmdSuccess, "Success"},
    {kCmdParamError, "Failed, Invalid Number of parameters"},
    {kCmdInvalidParam, "Failed, Invalid parameter"},
    {kCmdHostNotFound, "Failed, Host not found"},
    {kCmdFileError, "Failed, Flash File not found"},
    {kCmdAdapterNotFound, "Failed, Adapter not found"},
    {kCmdFunctionNotFound, "Failed, Function not found"},
};

// The firmware tool's failures by its status; every other status reads "Failed, Flash Update
// Error".
constexpr kit::ValueText kToolTexts[] = {
    {2, "Failed, FW UPG param error"},
    {3, "Failed, Not applicable to this device"},
    {4, "Failed, nvram read error"},
    {5, "Failed, nvram size read error"},
    {6, "Failed, Cannot get NIC handle"},
    {10, "Failed, nvram image creation error"},
    {11, "Failed, nvram image write error"},
    {13, "Failed, nvram image file read error"},
    {17, "Failed, FW UPG unknown command error"},
    {18, "Failed, nvram write error"},
    {19, "Failed, incorrect nvram file size error"},
    {20, "Failed, image checksum error"},
    {21, "Failed, nvram checksum error"},
    {25, "Failed, nvram directory full error"},
    {26, "Failed, nvram file format error"},
    {27, "Failed, nvram full error"},
    {29, "Failed, navram corrupted error"},
    {30, "Failed, no directory error"},
    {31, "Failed, directory update error"},
    {33, "Failed, memory read error"},
    {34, "Failed, malloc error"},
    {35, "Failed, wrong fw image version error"},
    {40, "Failed, unsupported driver"},
    {41, "Failed, driver not loaded"},
    {42, "Failed, too big file error"},
    {43, "Failed, memory write error"},
    {60, "Failed, unsupported feature error"},
    {69, "Failed, invalid ZOT image error"},
    {70, "Failed, nvram programming error"},
    {78, "Failed, invalid file format error"},
    {98, "Failed, invalid phy image error"},
    {103, "Failed, image file crc error"},
    {106, "Failed, phy fw corrupted error"},
    {112, "Failed, invalid bootcode image error"},
    {120, "Failed, invalid mfw image error"},
    {126, "Failed, invalid yzb image error"},
    {127, "Failed, invalid yzb length error"},
    {137, "Failed, invalid hw init image error"},
    {142, "Failed, CNA to NIC downgrade error"},
    {159, "Failed, file open error"},
    {160, "Failed, phy fw upgrade error"},
    {164, "Failed, YZB Image file checksum error"},
    {165, "Failed, Invalid VPD Image"},
    {166, "Failed, Firmware is read-only in Firmware Lockdown Mode"},
};

// The whole answer of one run.
std::uint32_t Answer(kit::CommandMode& mode, std::uint32_t outputMode, std::uint32_t status, std::uint32_t toolStatus,
                     bool rebootRequired) {
  TraceLevel(1, "%s::DisplayUpdateInfo: Entered", kOwner);
  mode.BeginOutput(outputMode);
  mode.BeginStructure("FlashUpdate");
  const char* message = FlashUpdateMessage(status, toolStatus);
  kit::WriteFields(mode, {kit::BoolField("Reboot Required", rebootRequired), kit::StringField("Message", message)},
                   "AdapterCmdsProcessor::DisplayUpdateInfo");
  mode.EndStructure();
  mode.EndOutput();
  TraceLevel(1, "%s::DisplayUpdateInfo: Exiting", kOwner);
  return status;
}

}  // namespace

const char* FlashUpdateMessage(std::uint32_t status, std::uint32_t toolStatus) {
  if (status == kCmdFlashUpdateFailed) return kit::TextOfValue(kToolTexts, toolStatus, "Failed, Flash Update Error");
  return kTexts.Text(status);
}

std::uint32_t AdapterCmdsProcessor::CmdUpdateCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                                    std::uint32_t outputMode) {
  TraceLevel(1, "%s::CmdUpdateCommon: Entered", kOwner);
  if (args.size() < 2) {
    TraceLevel(4, "%s::CmdUpdateCommon: Invalid number of arguments", kOwner);
    return Answer(mode, outputMode, kCmdParamError, 0, false);
  }
  AdapterPort found;
  const std::uint32_t resolved = GetPhyPortFromAdapterString(args, found);
  if (resolved != kCmdSuccess) {
    TraceLevel(4, "%s::CmdUpdateCommon: GetPhyPortFromAdapterString failed with error=%u", kOwner, resolved);
    return Answer(mode, outputMode, resolved, 0, false);
  }
  const std::string image = args[1];
  if (!FileExists(image.c_str())) {
    TraceLevel(4, "%s::CmdUpdateCommon: Firmware file [%s] does not exist", kOwner, image.c_str());
    return Answer(mode, outputMode, kCmdFileError, 0, false);
  }
  objects::DvPhysicalPort& port = *found.step.port;
  objects::DvObjPtr holder;
  objects::DvFunction* function = nullptr;
  for (std::uint32_t i = 0; function == nullptr && i < port.GetFunctionCount() && i <= 0xFFFF; ++i) {
    const objects::DvResult r = port.GetFunction(static_cast<std::uint16_t>(i), holder);
    function = r == objects::kDvOk ? holder.As<objects::DvFunction>() : nullptr;
    if (function == nullptr) {
      TraceLevel(1, "%s::CmdUpdateCommon: Get function failed for instance=%u, err=%u", kOwner, i, r);
    }
  }
  if (function == nullptr) {
    TraceLevel(1, "%s::CmdUpdateCommon: Function not found", kOwner);
    Answer(mode, outputMode, kCmdFunctionNotFound, 0, false);
    TraceLevel(1, "%s::CmdUpdateCommon: Exiting", kOwner);
    return kCmdFunctionNotFound;
  }
  std::uint32_t toolStatus = 0;
  // The images of a bundle, and the directories that take them: one change of the adapter.
  VykmapiDeviceChange change;
  const objects::DvResult r = function->FwUpg(kNoReset, kForce, kImageOption, image.c_str(), kDumpFile, &toolStatus);
  if (r != objects::kDvOk && r != objects::kDvRebootRequired) {
    TraceLevel(4, "%s::CmdUpdateCommon: Update operation failed. error=%u, uReturnCode=%u", kOwner, r, toolStatus);
    return Answer(mode, outputMode, kCmdFlashUpdateFailed, toolStatus, false);
  }
  TraceLevel(1, "%s::CmdUpdateCommon: Update operation successful", kOwner);
  Answer(mode, outputMode, kCmdSuccess, toolStatus, true);
  TraceLevel(1, "%s::CmdUpdateCommon: Exiting", kOwner);
  return kCmdSuccess;
}

}  // namespace skelder::cli
