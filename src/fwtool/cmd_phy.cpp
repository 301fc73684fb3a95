// "phy -upg FILE" (external PHY firmware) and "update_cfg [-F] FILE" (the current family's
// NVM configuration image, NVM_CFG1).

#include "fwtool/current_upgrade.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/phy_upgrade.h"
#include "fwtool/tool_words.h"

namespace skelder::fwtool {

std::uint32_t UpgradePhyFile(ToolCall& call, const std::string& path) {
  const std::uint32_t nic = call.context.nic_type;
  if (nic != kNicTenGig && nic != kNicCurrent) return NotApplicable(call);
  std::vector<std::uint8_t> image;
  if (std::uint32_t s = ReadToolFile(path, &image)) return s;
  if (call.context.refused) return kToolDeviceUnavailable;
  ToolAccessKey key;
  const std::uint32_t status = VykmapiWritePhyFirmware(call.context.device_handle, image.data(),
                                                       static_cast<std::uint32_t>(image.size()), key.text());
  if (status != VYKMAPI_OK) {
    nvm::UpgPrintf("PHY firmware upgrade failed (%u).\n", status);
    return kToolPhyUpgradeError;
  }
  nvm::UpgPrintf("PHY firmware upgraded from %s.\n", path.c_str());
  return kToolOk;
}

std::uint32_t CmdPhy(ToolCall& call) {
  if (call.count() != 3 || call.words[1] != "-upg") return ParamError(call, "phy -upg FILE");
  return UpgradePhyFile(call, call.words[2]);
}

std::uint32_t CmdUpdateCfg(ToolCall& call) {
  ImageWords w;
  if (!ParseImageWords(call, false, &w) || !w.option.empty()) return ParamError(call, "update_cfg [-F] FILE");
  if (call.context.nic_type != kNicCurrent) return NotApplicable(call);
  if (!w.no_reset) g_bResetRequested = true;
  std::vector<std::uint8_t> image;
  if (std::uint32_t s = ReadToolFile(w.path, &image)) return s;
  const nvm::ImageRow* row = nvm::ImageAt(kNicCurrent, nvm::FindImageByOption(kNicCurrent, "-cfg"));
  nvm::UpgPrintf("Updating the %s image (%zu bytes)\n", row->name, image.size());
  return SecureUpgrade(call.context, kSecureUpgradeImage, row->type, image);
}

}  // namespace skelder::fwtool
