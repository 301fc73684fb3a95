#pragma once
// The one status numbering of the command tree: every handler, Execute, Dispatch and the root's
// Run answer one of these. The framework acts on a few of them itself; every other value reaches
// the user as the "Message" text of the answer, chosen by the command mode's status table.

#include <cstdint>

namespace skelder::cli {

enum CmdStatus : std::uint32_t {
  kCmdSuccess = 0,
  kCmdNoHandler = 1,             // node without the handler asked for
  kCmdProcessorNamed = 2,        // a processor was named without a command
  kCmdInitFailed = 3,
  kCmdParamError = 4,            // missing, surplus or unsupported parameters; usage printed
  kCmdHelpRequested = 5,         // a help word as first parameter; usage printed
  kCmdInvalidParam = 6,          // invalid parameter or identifier; usage printed
  kCmdNotFound = 7,              // no such command
  kCmdNotSupported = 8,
  kCmdEndLoop = 9,               // ends the interactive loop
  kCmdQuit = 10,                 // ends the interactive loop
  kCmdFlashUpdateFailed = 11,
  kCmdBadOutputMode = 12,
  kCmdReadError = 13,
  kCmdHostNotFound = 14,
  kCmdTooManyStorageFunctions = 16,
  kCmdTooManyPf = 17,
  kCmdBandwidthError = 18,
  kCmdFileError = 19,            // staged-file error
  kCmdCfgUpdateError = 20,
  kCmdAdapterNotFound = 21,
  kCmdFunctionNotFound = 22,
  kCmdStorageInfoError = 23,
  kCmdNicInfoError = 24,
  kCmdNicStatsError = 25,
  kCmdPortalNotFound = 26,
  kCmdSessionNotFound = 27,
  kCmdTargetNotFound = 28,
  kCmdLunNotFound = 29,
  kCmdDiagInitFailed = 30,
  kCmdDiagUninitFailed = 31,
  kCmdDriverSuspendFailed = 32,
  kCmdDriverResumeFailed = 33,
  kCmdDiagTestFailed = 34,
  kCmdFeatureNotSupported = 35,
  kCmdRefusedBySriov = 36,
  kCmdExclusivityBroken = 37,
  kCmdTooManyRdmaProtocols = 38,
  kCmdAdvParamError = 39,
  kCmdFsgtManaged = 40,
  kCmdVpdFailed = 41,
  kCmdNoMemory = 42,
  kCmdFirmwareNotSupported = 45,
  kCmdTkmoNotSupported = 46,
  kCmdReadOnly = 47,
  kCmdProtocolNotSupported = 48,
  kCmdValueTooLarge = 49,
  kCmdVlanInUse = 50,
  kCmdRdmaWithoutEthernet = 51,
};

// Statuses after which Execute prints the command's usage.
constexpr bool PrintsUsage(std::uint32_t status) {
  return status == kCmdParamError || status == kCmdHelpRequested || status == kCmdInvalidParam;
}

}  // namespace skelder::cli
