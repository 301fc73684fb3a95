#pragma once
// The texts of the `sriov` adapter mode: the names of its answer's structures and fields, the
// value words it prints and stages, the keys of its staged file, and the message of every
// command status (a status without a text reads "Failed, Unknown").

#include "cli/status_texts.h"

namespace skelder::cli {

namespace sriov_text {
// Answer structures and fields.
inline constexpr const char* kConfiguration = "SRIOVConfiguration";
inline constexpr const char* kMessage = "Message";
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kRebootRequired = "Reboot Required";
inline constexpr const char* kSriov = "SRIOV";
inline constexpr const char* kSriovConfig = "Sriov Config";
inline constexpr const char* kPfList = "PFList";
inline constexpr const char* kPfNumber = "Pf Number";
inline constexpr const char* kVfsPerPf = "VFs Per PF";
// Value words, shared by the answers and the staged file.
inline constexpr const char* kSingleFunction = "Single-Function";
inline constexpr const char* kMultiFunction = "Multi-Function";
inline constexpr const char* kTkmo = "Tkmo";
inline constexpr const char* kUnknown = "Unknown";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kDisabled = "Disabled";
inline constexpr const char* kNa = "NA";
// The staged file "/tmp/SriovCfg_<adapter>": its name's prefix and keys ("Mode", "SRIOV" and
// "PF_<n>_VFs" for each PF n).
inline constexpr const char* kStagedPrefix = "SriovCfg";
}  // namespace sriov_text

// The "Message" of each status of the mode.
const StatusTextTable& SriovStatusTexts();

}  // namespace skelder::cli
