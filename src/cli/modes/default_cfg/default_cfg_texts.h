#pragma once
// The texts of the defCfg mode: its trace prefix, the names of its answer's structures and
// fields, its value words, and the protocol bits of the current family's default protocols.

#include <cstdint>

namespace skelder::cli {

namespace defcfg_text {
inline constexpr const char* kClass = "AdapterDefaultCfgCmdsProcessor";
// Answer structures and fields.
inline constexpr const char* kConfiguration = "DefaultConfiguration";
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kMessage = "Message";
inline constexpr const char* kRebootRequired = "Reboot Required";
inline constexpr const char* kDefaultConfig = "DefaultConfig";
inline constexpr const char* kDefaultConfigList = "DefaultConfigList";
inline constexpr const char* kPortConfig = "Port Config";
inline constexpr const char* kPortConfigList = "PortConfigList";
inline constexpr const char* kPortNumber = "Port Number";
inline constexpr const char* kEthernet = "Ethernet";
inline constexpr const char* kFcoe = "Fcoe";
inline constexpr const char* kIscsi = "Iscsi";
inline constexpr const char* kRoce = "Roce";
inline constexpr const char* kIwarp = "Iwarp";
// Value words.
inline constexpr const char* kMultiFunction = "Multi-Function";
inline constexpr const char* kSingleFunction = "Single-Function";
inline constexpr const char* kUnknown = "Unknown";
inline constexpr const char* kSupportedMode = "Supported Mode";
inline constexpr const char* kUnsupportedMode = "Unsupported Mode";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kDisabled = "Disabled";
inline constexpr const char* kNa = "NA";
}  // namespace defcfg_text

// The current family's default protocols of a port and the protocols the adapter offers.
inline constexpr std::uint32_t kDefProtoEthernet = 0x1;
inline constexpr std::uint32_t kDefProtoFcoe = 0x2;
inline constexpr std::uint32_t kDefProtoIscsi = 0x4;
inline constexpr std::uint32_t kDefProtoRoce = 0x8;
inline constexpr std::uint32_t kDefProtoIwarp = 0x10;

}  // namespace skelder::cli
