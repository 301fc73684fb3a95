// The earlier gigabit families' feature settings and image-present tests, over the legacy nvm
// routines' configuration record.

#include "fwtool/nvm/feature_settings.h"

#include <tcl.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fwtool/nvm/legacy_nvm.h"
#include "fwtool/nvm/upg_printf.h"
#include "platform/product_data.h"

namespace skelder::fwtool::nvm {
namespace {

constexpr const char kNotSupported[] = "This feature is not supported by the NIC.\n";
constexpr const char kWolRefused[] = "The WOL can't be enabled for this device\n";
constexpr std::size_t kV0Limit = 16;
constexpr std::size_t kYbLimit = 128;

bool IsBoard(int board, std::initializer_list<std::uint32_t> ids) {
  for (std::uint32_t id : ids) {
    if (board == static_cast<int>(id)) return true;
  }
  return false;
}

bool IsSerdes(const ToolContext& c) {
  const char* type = c.interp != nullptr ? Tcl_GetVar2(c.interp, "::toe", "PHY_TYPE", TCL_GLOBAL_ONLY) : nullptr;
  return type != nullptr && std::strcmp(type, "SERDES") == 0;
}

int VauxPreset(const ToolContext& c) {
  const char* text = c.interp != nullptr ? Tcl_GetVar2(c.interp, "::toe", "VAUX_PRESET", TCL_GLOBAL_ONLY) : nullptr;
  return text != nullptr ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

// Enabling Wake-on-LAN needs auxiliary power: a fibre board its SERDES option, another board
// Vaux present. Only the family's own boards are checked.
bool WolRefused(const ToolContext& c, int board, const nvm_cfg_info& cfg, std::uint64_t enable) {
  if (enable == 0 || !IsBoard(board, {product::kKwadDeviceId, product::kKwaeDeviceId, product::kKwafDeviceId,
                                       product::kKwahDeviceId, product::kTzreDeviceId})) {
    return false;
  }
  if (IsSerdes(c)) return cfg.serdes_option == 0;
  return VauxPreset(c) == 0;
}

bool ReadBoardAndConfig(const ToolContext& c, int* board, nvm_cfg_info* cfg) {
  return nvm_board(c, board) && nvm_read_cfg_info(c, cfg) == 0;
}

void EvalReset(const ToolContext& c) {
  if (c.tcl_eval != nullptr) c.tcl_eval(c.interp, "_reset");
}

int Present(std::uint32_t type, const ToolContext& c) {
  std::uint32_t index = 0;
  return nvm_find_dir_entry(type, &index, c) == 0 ? 1 : 0;
}

}  // namespace

int nvm_is_tvw_present(ToolContext context) { return Present(kNvmTvwType, context); }
int nvm_is_ncsi_present(ToolContext context) { return Present(kNvmNcsiCmnType, context); }
int nvm_is_zot_present(ToolContext context) { return Present(kNvmZotType, context); }

int nvm_is_ipmi_present(ToolContext context) {
  int board = 0;
  if (!nvm_board(context, &board)) return 0;
  if (Present(kNvmIpmiCfgType, context) == 0 || Present(kNvmIpmiInitType, context) == 0) return 0;
  if (nvm_is_dual_function_board(board)) return 1;
  return Present(kNvmIpmiServType, context);
}

int nvm_set_wol(std::int32_t enable, ToolContext context) {
  int board = 0;
  nvm_cfg_info cfg{};
  if (!ReadBoardAndConfig(context, &board, &cfg)) return 1;
  if (WolRefused(context, board, cfg, enable != 0 ? 1 : 0)) {
    UpgPrintf("%s", kWolRefused);
    return 0;
  }
  cfg.wol = static_cast<std::uint8_t>(enable);
  if (nvm_write_cfg_info(&cfg, kCfgWriteFeatInfo, context) != 0) return 1;
  EvalReset(context);
  return 0;
}

int nvm_set_feature(nvm_feature_setting* setting, ToolContext context) {
  int board = 0;
  nvm_cfg_info cfg{};
  if (setting == nullptr || !ReadBoardAndConfig(context, &board, &cfg)) return 1;
  const std::uint64_t value = setting->value;
  const auto byte = static_cast<std::uint8_t>(value);
  std::uint32_t mask = 0;
  bool supported = true;
  switch (setting->code) {
    case 0x2:
      for (int i = 0; i < 4; ++i) cfg.mac[i] = static_cast<std::uint8_t>(setting->first_extra >> (24 - 8 * i));
      cfg.mac[4] = static_cast<std::uint8_t>(setting->second_extra >> 8);
      cfg.mac[5] = static_cast<std::uint8_t>(setting->second_extra);
      mask = kCfgWriteHwInfo;
      break;
    case 0x4:
      cfg.boot_agent = byte;
      mask = kCfgWriteFeatInfo;
      break;
    case 0x8:
    case 0x10:
    case 0x20:
      cfg.mgmt = byte;
      mask = kCfgWriteFeatInfo;
      break;
    case 0x40:
      if (WolRefused(context, board, cfg, value)) {
        UpgPrintf("%s", kWolRefused);
        return 0;
      }
      cfg.wol = byte;
      mask = kCfgWriteFeatInfo;
      break;
    case 0x100:
      supported = IsBoard(board, {product::kKwaeDeviceId, product::kKwafDeviceId, product::kKwahDeviceId,
                                  product::kTzreDeviceId}) &&
                  IsSerdes(context) && cfg.serdes_option != 0;
      cfg.shared_bit5 = byte;
      mask = kCfgWriteHwInfo;
      break;
    case 0x200:
      supported = IsBoard(board, {product::kKwafDeviceId});
      cfg.shared_bit18 = byte;
      mask = kCfgWriteHwInfo;
      break;
    case 0x1000:
      cfg.boot_protocol = static_cast<std::uint16_t>(value);
      mask = kCfgWriteFeatInfo;
      break;
    case 0x2000:
      supported = IsBoard(board, {product::kKwaeDeviceId, product::kKwafDeviceId, product::kKwahDeviceId});
      cfg.l1_entry = byte;
      mask = kCfgWriteHwInfo;
      break;
    case 0x1000000:
      supported = IsBoard(board, {product::kKwafDeviceId});
      cfg.vaux_overdraw = byte;
      cfg.gigabit_on_vaux = byte;
      mask = kCfgWriteHwInfo;
      break;
    case 0x2000000: {
      const char* text = reinterpret_cast<const char*>(setting->data);
      const std::size_t length = text != nullptr ? strnlen(text, kV0Limit + 1) : 0;
      if (length > kV0Limit) {
        UpgPrintf("The V0 text is longer than %zu characters.\n", kV0Limit);
        return 1;
      }
      std::memset(cfg.vpd.v0, 0, sizeof cfg.vpd.v0);
      if (length != 0) std::memcpy(cfg.vpd.v0, text, length);
      mask = kCfgWriteVpd;
      break;
    }
    case 0x8000000: {
      const std::size_t length = setting->data != nullptr ? setting->data[0] : 0;
      if (length > kYbLimit) {
        UpgPrintf("The YB data is longer than %zu bytes.\n", kYbLimit);
        return 1;
      }
      std::memset(cfg.vpd.yb, 0, sizeof cfg.vpd.yb);
      cfg.vpd.yb_length = static_cast<std::uint8_t>(length);
      if (length != 0) std::memcpy(cfg.vpd.yb, setting->data + 1, length);
      mask = kCfgWriteVpd;
      break;
    }
    default:
      break;
  }
  if (!supported) {
    UpgPrintf("%s", kNotSupported);
    return 1;
  }
  if (mask != 0 && nvm_write_cfg_info(&cfg, mask, context) != 0) return 1;
  EvalReset(context);
  return 0;
}

int nvm_show_feature(nvm_feature_setting* setting, ToolContext context) {
  nvm_cfg_info cfg{};
  if (setting == nullptr) return 1;
  if (int s = nvm_read_cfg_info(context, &cfg)) return s;
  switch (static_cast<std::uint32_t>(setting->value)) {
    case 0:
      if (nvm_is_zot_present(context) != 0) {
        UpgPrintf("zot/pxe: %d\n", cfg.boot_agent);
      } else {
        UpgPrintf("zot/pxe firmware not found in the NVRAM\n");
      }
      if (nvm_is_ipmi_present(context) != 0 || nvm_is_tvw_present(context) != 0 || nvm_is_ncsi_present(context) != 0) {
        UpgPrintf("mgmt(ncsi/tvw/ipmi): %d\n", cfg.mgmt);
      } else {
        UpgPrintf("management firmware not found in the NVRAM\n");
      }
      UpgPrintf("wol: %d\n", cfg.wol);
      if (cfg.vpd.v0[0] != '\0') UpgPrintf("VPD (V0): %s\n", cfg.vpd.v0);
      return 0;
    case 0x2:
      UpgPrintf("ZOT Boot Protocol: %d\n", cfg.boot_protocol);
      return 0;
    case 0x8:
      UpgPrintf("No L1 Entry: %d\n", cfg.l1_entry);
      return 0;
    case 0x1000:
      UpgPrintf("Vaux Current Overdraw: %d\nAllow Gigabit Link on Vaux: %d\n", cfg.vaux_overdraw, cfg.gigabit_on_vaux);
      return 0;
    case 0x8000:
      if (cfg.vpd.yb_length != 0) {
        std::string line = "VPD (YB): ";
        char hex[8];
        for (std::size_t i = 0; i < cfg.vpd.yb_length && i < sizeof cfg.vpd.yb; ++i) {
          std::snprintf(hex, sizeof hex, "0x%x ", cfg.vpd.yb[i]);
          line += hex;
        }
        UpgPrintf("%s\n", line.c_str());
      }
      return 0;
    case 0x40000: {
      int ids[4] = {};
      const char* names[4] = {"VID", "DID", "SVID", "SSID"};
      for (int i = 0; i < 4; ++i) {
        if (context.get_device != nullptr) context.get_device(context.interp, names[i], &ids[i]);
      }
      UpgPrintf("%X, %X, %X, %X\n", ids[0], ids[1], ids[2], ids[3]);
      return 0;
    }
    default:
      UpgPrintf("Invalid option specified.\n");
      return 1;
  }
}

}  // namespace skelder::fwtool::nvm
