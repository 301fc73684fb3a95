#pragma once
// The IPMI configuration image of the earlier gigabit families (directory type 0x70000000, 552
// bytes) and its link settings byte: speed in bits 0-2, duplex bit 5, pause bit 6,
// auto-negotiation bit 7.

#include <array>
#include <cstdint>
#include <span>

#include <tcl.h>

namespace skelder::fwtool::nvm {

inline constexpr std::uint32_t kIpmiCfgImageType = 0x70000000;
inline constexpr std::size_t kIpmiCfgSize = 552;
inline constexpr std::size_t kIpmiLinkSettings = 213;
inline constexpr std::size_t kIpmiCheckWord = 548;

// The link options 1 to 4: prompt, names of their values and default (row 0 is never shown).
struct LinkSettingOption {
  const char* prompt;
  std::uint8_t default_value;
};
inline constexpr int kLinkSettingOptions = 4;
extern const std::array<LinkSettingOption, kLinkSettingOptions + 1> kLinkSettingTable;

// The value of an option as its name ("Unknown(%d)" for a speed above 4) or, with `numeric`, as
// "%d"; null for another option. The text lives in one buffer that the next call overwrites.
const char* link_setting_value_text(const std::uint8_t* settings, int option, int numeric);

// Stores the decimal value of `text` into the option's bits: 0 stored (or another option, which
// changes nothing); 1 out of range, the byte as it was.
int link_setting_apply(void* interp, std::uint8_t* settings, int option, const char* text);

// The check word of an image held as host-order words: the CRC over bytes 0 to 547, the most
// significant byte of each word first, complemented and byte-reversed.
std::uint32_t IpmiCfgCheckWord(std::span<const std::uint8_t, kIpmiCfgSize> image);
// Stores the check word at 548.
void SealIpmiCfg(std::span<std::uint8_t, kIpmiCfgSize> image);
// The default image: zeros, 6 in the first word's most significant byte, sealed.
std::array<std::uint8_t, kIpmiCfgSize> DefaultIpmiCfg();

// Programs the default image (nvm_write_image's status).
int ipmi_cfg_create_default(Tcl_Interp* interp);

// The link-settings command "cfg ?LINE...?" and "crc ?-fix?" over the IPMI configuration image,
// through the running call's context. The tool does not register it.
int ipmi_link_cfg_cmd(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

}  // namespace skelder::fwtool::nvm
