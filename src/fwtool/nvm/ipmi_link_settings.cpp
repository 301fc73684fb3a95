#include "fwtool/nvm/ipmi_link_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/formats/nvm_data_crc.h"

namespace skelder::fwtool::nvm {

const std::array<LinkSettingOption, kLinkSettingOptions + 1> kLinkSettingTable = {{
    {"Dummy String", 0},
    {"Link speed {10/100(0),10(1),100(2),1000(3),all(4)}  : ", 4},
    {"Link duplexity {Full(0), Half(1)}                   : ", 0},
    {"Link pause capability {Enable(0), Disable(1)}       : ", 0},
    {"Link Auto-neg {Enable(0), Disable(1)}               : ", 0},
}};

namespace {

constexpr const char* kSpeedNames[] = {"10/100", "10", "100", "1000", "All"};
constexpr const char* kDuplexNames[] = {"Full", "Half"};
constexpr const char* kEnabledNames[] = {"Enabled", "Disabled"};
// The bit of options 2 to 4.
constexpr int kOptionBit[] = {0, 0, 5, 6, 7};

}  // namespace

const char* link_setting_value_text(const std::uint8_t* settings, int option, int numeric) {
  static char text[80];
  if (settings == nullptr || option < 1 || option > kLinkSettingOptions) return nullptr;
  int value = 0;
  const char* name = nullptr;
  if (option == 1) {
    value = *settings & 7;
    if (value <= 4) name = kSpeedNames[value];
  } else {
    value = (*settings >> kOptionBit[option]) & 1;
    name = option == 2 ? kDuplexNames[value] : kEnabledNames[value];
  }
  if (numeric != 0) {
    std::snprintf(text, sizeof text, "%d", value);
  } else if (name == nullptr) {
    std::snprintf(text, sizeof text, "Unknown(%d)", value);
  } else {
    std::snprintf(text, sizeof text, "%s", name);
  }
  return text;
}

int link_setting_apply(void*, std::uint8_t* settings, int option, const char* text) {
  if (settings == nullptr || option < 1 || option > kLinkSettingOptions) return 0;
  const long value = text == nullptr ? 0 : std::strtol(text, nullptr, 10);
  if (option == 1) {
    if (value < 0 || value > 4) return 1;
    *settings = static_cast<std::uint8_t>((*settings & ~7) | value);
    return 0;
  }
  if (value < 0 || value > 1) return 1;
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << kOptionBit[option]);
  *settings = static_cast<std::uint8_t>(value != 0 ? (*settings | bit) : (*settings & ~bit));
  return 0;
}

std::uint32_t IpmiCfgCheckWord(std::span<const std::uint8_t, kIpmiCfgSize> image) {
  // The tool's running CRC from all ones, complemented and byte-reversed: the NVM data CRC.
  std::uint32_t crc = 0;
  nvm_data_crc32(image.data(), kIpmiCheckWord, &crc);
  return crc;
}

void SealIpmiCfg(std::span<std::uint8_t, kIpmiCfgSize> image) {
  const std::uint32_t word = IpmiCfgCheckWord(image);
  std::memcpy(image.data() + kIpmiCheckWord, &word, sizeof word);
}

std::array<std::uint8_t, kIpmiCfgSize> DefaultIpmiCfg() {
  std::array<std::uint8_t, kIpmiCfgSize> image{};
  const std::uint32_t first = 0x06000000;
  std::memcpy(image.data(), &first, sizeof first);
  SealIpmiCfg(image);
  return image;
}

}  // namespace skelder::fwtool::nvm
