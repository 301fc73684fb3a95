// The IPMI link-settings command over the IPMI configuration image of the earlier gigabit
// families.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fwtool/nvm/ipmi_link_settings.h"
#include "fwtool/nvm/legacy_nvm.h"
#include "fwtool/nvm/upg_printf.h"

namespace skelder::fwtool::nvm {
namespace {

using Image = std::array<std::uint8_t, kIpmiCfgSize>;

// Finds the image, making the default one when it is missing.
bool EnsureImage(Tcl_Interp* interp, std::uint32_t* index) {
  if (nvm_find_image(interp, kIpmiCfgImageType, index) == 0) return true;
  ipmi_cfg_create_default(interp);
  return nvm_find_image(interp, kIpmiCfgImageType, index) == 0;
}

bool ReadImage(Tcl_Interp* interp, std::uint32_t index, Image* image) {
  nvm_dir_entry entry{};
  return nvm_read_dir_entry(interp, index, &entry) == 0 &&
         nvm_read_image(interp, image->data(), 1, kIpmiCfgSize, entry.nvram_offset, &index) == 0;
}

std::string WordText(std::uint32_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", word);
  return text;
}

bool Save(Tcl_Interp* interp, std::uint8_t settings) {
  UpgPrintf("Saving config...\n");
  std::uint32_t index = 0;
  Image image{};
  if (!EnsureImage(interp, &index) || !ReadImage(interp, index, &image)) {
    UpgPrintf("Error, new IPMI config updates not saved.\n");
    return false;
  }
  image[kIpmiLinkSettings] = settings;
  SealIpmiCfg(image);
  if (nvm_write_image(interp, image.data(), kIpmiCfgSize, kIpmiCfgImageType) != 0) {
    UpgPrintf("Error, new IPMI config updates not saved.\n");
    return false;
  }
  return true;
}

enum class LineResult { kNone, kSet, kSave, kCancel };

// One line of the editor: "default", "save", "cancel", "N=VALUE", or "N=" for the value.
LineResult ApplyLine(Tcl_Interp* interp, std::string line, std::uint8_t* settings, Tcl_Obj* values) {
  if (line.find("cancel") != std::string::npos) return LineResult::kCancel;
  if (line.find("save") != std::string::npos) return LineResult::kSave;
  if (line.find("default") != std::string::npos) {
    for (int option = 1; option <= kLinkSettingOptions; ++option) {
      link_setting_apply(interp, settings, option, std::to_string(kLinkSettingTable[option].default_value).c_str());
    }
    return LineResult::kSet;
  }
  const int option = static_cast<int>(std::strtol(line.c_str(), nullptr, 10));
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return LineResult::kNone;
  std::size_t from = line.find_first_not_of(" \t", equals + 1);
  if (from == std::string::npos) {
    const char* value = link_setting_value_text(settings, option, 1);
    if (value != nullptr) Tcl_ListObjAppendElement(interp, values, Tcl_NewStringObj(value, -1));
    return LineResult::kNone;
  }
  std::string value = line.substr(from);
  const std::size_t close = value.rfind(']');
  if (value[0] == '[' && close != std::string::npos) {
    value[close] = ' ';
    if (Tcl_Eval(interp, value.c_str() + 1) != TCL_OK) return LineResult::kNone;
    value = Tcl_GetStringResult(interp);
  }
  return link_setting_apply(interp, settings, option, value.c_str()) == 0 ? LineResult::kSet : LineResult::kNone;
}

void ShowMenu(std::uint8_t settings) {
  for (int option = 1; option <= kLinkSettingOptions; ++option) {
    const char* prompt = kLinkSettingTable[option].prompt;
    if (prompt[0] == '\0') continue;
    UpgPrintf("%2d: %s%s\n", option, prompt, link_setting_value_text(&settings, option, 0));
  }
  UpgPrintf("Choice (<option>=<value>, save, cancel): ");
}

int ConfigCommand(Tcl_Interp* interp, const ToolContext& context, int objc, Tcl_Obj* const objv[]) {
  std::uint32_t index = 0;
  Image image{};
  // Without an image the editor starts from the defaults.
  std::uint8_t settings = kLinkSettingTable[1].default_value;
  if (EnsureImage(interp, &index) && ReadImage(interp, index, &image)) settings = image[kIpmiLinkSettings];
  Tcl_Obj* values = Tcl_NewListObj(0, nullptr);
  Tcl_IncrRefCount(values);
  bool changed = false;
  bool saved = false;
  bool done = false;
  if (objc == 2) {
    while (!done) {
      ShowMenu(settings);
      if (context.noop2 != nullptr) context.noop2();
      char line[256];
      if (std::fgets(line, sizeof line, stdin) == nullptr) {
        Tcl_DecrRefCount(values);
        Tcl_SetResult(interp, const_cast<char*>("Error reading input."), TCL_STATIC);
        return TCL_ERROR;
      }
      switch (ApplyLine(interp, line, &settings, values)) {
        case LineResult::kSave: saved = Save(interp, settings); done = true; break;
        case LineResult::kCancel: done = true; break;
        case LineResult::kSet: changed = true; break;
        case LineResult::kNone: break;
      }
    }
  } else {
    for (int i = 2; i < objc && !done; ++i) {
      switch (ApplyLine(interp, Tcl_GetString(objv[i]), &settings, values)) {
        case LineResult::kSave: saved = Save(interp, settings); changed = false; done = true; break;
        case LineResult::kCancel: changed = false; done = true; break;
        case LineResult::kSet: changed = true; break;
        case LineResult::kNone: break;
      }
    }
    if (changed) saved = Save(interp, settings);
  }
  UpgPrintf("Config %ssaved.\n", saved ? "" : "not ");
  if (objc > 2) {
    Tcl_SetObjResult(interp, values);
  } else {
    Tcl_ResetResult(interp);
  }
  Tcl_DecrRefCount(values);
  return TCL_OK;
}

int CrcCommand(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const bool fix = objc == 3 && std::strcmp(Tcl_GetString(objv[2]), "-fix") == 0;
  if (objc > 3 || (objc == 3 && !fix)) {
    Tcl_WrongNumArgs(interp, 2, objv, "?-fix?");
    return TCL_ERROR;
  }
  std::uint32_t index = 0;
  Image image{};
  if (!EnsureImage(interp, &index) || !ReadImage(interp, index, &image)) return TCL_ERROR;
  const std::uint32_t computed = IpmiCfgCheckWord(image);
  std::uint32_t stored = 0;
  std::memcpy(&stored, image.data() + kIpmiCheckWord, sizeof stored);
  Tcl_Obj* result = Tcl_NewListObj(0, nullptr);
  int status = TCL_OK;
  if (computed == stored) {
    Tcl_ListObjAppendElement(interp, result, Tcl_NewStringObj("OK", -1));
    Tcl_ListObjAppendElement(interp, result, Tcl_NewStringObj(WordText(computed).c_str(), -1));
  } else if (fix) {
    SealIpmiCfg(image);
    status = nvm_write_image(interp, image.data(), kIpmiCfgSize, kIpmiCfgImageType) == 0 ? TCL_OK : TCL_ERROR;
    Tcl_ListObjAppendElement(interp, result, Tcl_NewStringObj("Fixed", -1));
    Tcl_ListObjAppendElement(interp, result, Tcl_NewStringObj(WordText(computed).c_str(), -1));
  } else {
    Tcl_ListObjAppendElement(interp, result, Tcl_NewStringObj(WordText(computed).c_str(), -1));
    Tcl_ListObjAppendElement(interp, result, Tcl_NewStringObj(WordText(stored).c_str(), -1));
  }
  Tcl_SetObjResult(interp, result);
  return status;
}

}  // namespace

int ipmi_cfg_create_default(Tcl_Interp* interp) {
  const Image image = DefaultIpmiCfg();
  return nvm_write_image(interp, image.data(), kIpmiCfgSize, kIpmiCfgImageType);
}

int ipmi_link_cfg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  ToolContext context;
  int dev = 0;
  if (!GetCurrentToolContext(&context) || context.get_device == nullptr ||
      context.get_device(context.interp, "DEV", &dev) != 0) {
    return TCL_ERROR;
  }
  if (dev == 0 || dev == 99) {
    Tcl_SetResult(interp, const_cast<char*>("Cannot operate on virtual/arbitrary PCI device."), TCL_STATIC);
    return TCL_ERROR;
  }
  if (objc < 2) {
    Tcl_WrongNumArgs(interp, 1, objv, "option=(cfg|crc) ?arg...?");
    return TCL_ERROR;
  }
  static const char* const kOptions[] = {"cfg", "crc", nullptr};
  int option = 0;
  if (Tcl_GetIndexFromObj(interp, objv[1], kOptions, "option", 0, &option) != TCL_OK) return TCL_ERROR;
  return option == 0 ? ConfigCommand(interp, context, objc, objv) : CrcCommand(interp, objc, objv);
}

}  // namespace skelder::fwtool::nvm
