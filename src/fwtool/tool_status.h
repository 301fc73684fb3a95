#pragma once
// The firmware tool's statuses: what every tool command leaves in g_uUpgRetCode and what an
// adapter update reports after a failed run. 0 is success; 95 asks for a reboot and still
// counts as success.

#include <cstdint>

namespace skelder::fwtool {

enum ToolStatus : std::uint32_t {
  kToolOk = 0,
  kToolParameterError = 2,             // a command word or argument the command does not take
  kToolNotApplicable = 3,          // the command does not apply to this adapter's family
  kToolNvramReadError = 4,
  kToolNvramSizeError = 5,         // the NVRAM's size is not known
  kToolNoNicHandle = 6,
  kToolImageCreateError = 10,      // a text file did not give an image
  kToolImageWriteError = 11,
  kToolFileReadError = 13,
  kToolDeviceUnavailable = 14,                  // no interpreter, or another process holds the adapter
  kToolUnknownCommand = 17,
  kToolNvramWriteError = 18,
  kToolFileSizeError = 19,
  kToolImageChecksumError = 20,
  kToolNvramChecksumError = 21,
  kToolDirectoryFull = 25,
  kToolFileFormatError = 26,
  kToolNvramFull = 27,
  kToolNvramCorrupted = 29,
  kToolNoDirectory = 30,
  kToolDirectoryUpdateError = 31,
  kToolMemoryReadError = 33,
  kToolMallocError = 34,
  kToolWrongImageVersion = 35,
  kToolUnsupportedDriver = 40,
  kToolDriverNotLoaded = 41,
  kToolFileTooBig = 42,
  kToolMemoryWriteError = 43,
  kToolUnsupportedFeature = 60,
  kToolInvalidZotImage = 69,
  kToolNvramProgramError = 70,
  kToolInvalidFileFormat = 78,
  kToolRebootRequired = 95,        // "System reboot required."
  kToolInvalidPhyImage = 98,
  kToolImageFileCrcError = 103,
  kToolPhyFwCorrupted = 106,
  kToolInvalidBootcodeImage = 112,
  kToolInvalidMfwImage = 120,
  kToolInvalidYzbImage = 126,
  kToolInvalidYzbLength = 127,
  kToolInvalidHwInitImage = 137,
  kToolCnaToNicDowngrade = 142,
  kToolFileOpenError = 159,
  kToolPhyUpgradeError = 160,
  kToolYzbChecksumError = 164,
  kToolInvalidVpdImage = 165,
  kToolFirmwareLockdown = 166,
};

// 0 and 95 are a successful run.
constexpr bool ToolSucceeded(std::uint32_t status) { return status == kToolOk || status == kToolRebootRequired; }

}  // namespace skelder::fwtool
