#pragma once
// The texts of the two adapter partitioning modes, `nparCfg` and `mode`: the names of their
// answers' structures and fields, the value words they print and accept, and the message of
// every command status. The two modes spell some words differently ("Multi Function" against
// "Multi-Function", "Failed, Adapter Not Found" against "Failed, Adapter not found"); each keeps
// its own set. A status without a text in a mode's table reads "Failed, Unknown".

#include "cli/status_texts.h"

namespace skelder::cli {

namespace npar_text {
// Answer structures and fields.
inline constexpr const char* kConfiguration = "NparConfiguration";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kRebootRequired = "Reboot Required";
inline constexpr const char* kMessage = "Message";
inline constexpr const char* kNpar = "NPAR";
inline constexpr const char* kNparList = "NPARList";
inline constexpr const char* kEpMode = "EPMode";
inline constexpr const char* kPorts = "Ports";
inline constexpr const char* kPortList = "PortList";
inline constexpr const char* kPortNumber = "Port Number";
inline constexpr const char* kFlowControl = "Flow Control";
inline constexpr const char* kFunctions = "Functions";
inline constexpr const char* kFunctionList = "FunctionList";
inline constexpr const char* kFunctionNumber = "Function Number";
inline constexpr const char* kEthernet = "Ethernet";
inline constexpr const char* kFcoe = "Fcoe";
inline constexpr const char* kIscsi = "Iscsi";
inline constexpr const char* kRoce = "Roce";
inline constexpr const char* kIwarp = "Iwarp";
inline constexpr const char* kRelativeBandwidth = "Relative Bandwidth Weight";
inline constexpr const char* kMaximumBandwidth = "Maximum Bandwidth";
// Value words.
inline constexpr const char* kSingleFunction = "Single Function";
inline constexpr const char* kMultiFunction = "Multi Function";
inline constexpr const char* kTkmo = "Tkmo";
inline constexpr const char* kUnknown = "Unknown";
inline constexpr const char* kAuto = "Auto";
inline constexpr const char* kTx = "Tx";
inline constexpr const char* kRx = "Rx";
inline constexpr const char* kRxTx = "Rx/Tx";
inline constexpr const char* kDisabled = "Disabled";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kNa = "NA";
inline constexpr const char* kSupportedMode = "Supported Mode";
inline constexpr const char* kUnsupportedMode = "Unsupported Mode";
}  // namespace npar_text

namespace mode_text {
inline constexpr const char* kConfigurationMode = "ConfigurationMode";
inline constexpr const char* kMessage = "Message";
inline constexpr const char* kRebootRequired = "Reboot Required";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kSingleFunction = "Single-Function";
inline constexpr const char* kMultiFunction = "Multi-Function";
inline constexpr const char* kTkmo = "Tkmo";
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kFailed = "Failed";
inline constexpr const char* kUnknown = "Unknown";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kDisabled = "Disabled";
}  // namespace mode_text

// The "Message" of each status in the two modes.
const StatusTextTable& NParCfgStatusTexts();
const StatusTextTable& ModeStatusTexts();

}  // namespace skelder::cli
