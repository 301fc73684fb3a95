// "upgrade [-noreset] [-F] -SWITCH FILE": programs an image file, a text file's image or a
// bundle into the selected adapter. -F programs without the version test.
//   -yzb            a firmware bundle (every family)
//   -phy_aq         external PHY firmware (10G and current families)
//   -m_pn -optm -hw_set -vpd   the modules list, HW_SET.TXT and the VPD text file, as images
//   any switch of the family's image table: the file is the image

#include "fwtool/current_upgrade.h"
#include "fwtool/earlier_families.h"
#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/nvm_access.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/phy_upgrade.h"
#include "fwtool/text_images.h"
#include "fwtool/tool_words.h"
#include "runtime/crc32_table.h"

namespace skelder::fwtool {
namespace {

constexpr const char* kUsage = "upgrade [-noreset] [-F] -SWITCH FILE";

// The image of the upgrade's file: the text file's image, or the file itself (in NVRAM order).
std::uint32_t ImageOf(const ImageWords& w, std::vector<std::uint8_t>* image) {
  const TextForm form = TextFormOf(w.option);
  return form != TextForm::kNone ? ImageFromText(form, w.path, image) : ReadToolFile(w.path, image);
}

std::uint32_t UnknownSwitch(ToolCall& call, const ImageWords& w) {
  nvm::UpgPrintf("The image switch %s is not known for this device.\n", w.option.c_str());
  call.Result("unknown image switch " + w.option);
  return kToolParameterError;
}

std::uint32_t UpgradeTenGig(ToolCall& call, const ImageWords& w) {
  const int index = nvm::FindImageByOption(kNicTenGig, w.option);
  if (index < 0) return UnknownSwitch(call, w);
  std::vector<std::uint8_t> image;
  if (std::uint32_t s = ImageOf(w, &image)) return s;
  // The family's NVRAM holds the number fields of a text file's image big-endian.
  SwapNumberFields(TextFormOf(w.option), image);
  return nvm::UpgradeImage(image, index, !w.force, false, false);
}

std::uint32_t UpgradeCurrent(ToolCall& call, const ImageWords& w) {
  if (w.option == "-mfw") {
    std::vector<std::uint8_t> image;
    if (std::uint32_t s = ReadToolFile(w.path, &image)) return s;
    return SecureUpgrade(call.context, kSecureUpgradeMfw, 0, image);
  }
  const nvm::ImageRow* row = nvm::ImageAt(kNicCurrent, nvm::FindImageByOption(kNicCurrent, w.option));
  if (row == nullptr) return UnknownSwitch(call, w);
  std::vector<std::uint8_t> image;
  if (std::uint32_t s = ImageOf(w, &image)) return s;
  if (TextFormOf(w.option) != TextForm::kNone) {
    // A text file's image is kept with its CRC word behind it, as the 10G family keeps images.
    const std::size_t length = image.size();
    image.resize(length + 4);
    runtime::SealCrc32(image.data(), length);
  }
  nvm::UpgPrintf("Upgrading %s image (%zu bytes)\n", row->name, image.size());
  return SecureUpgrade(call.context, kSecureUpgradeImage, row->type, image);
}

}  // namespace

std::uint32_t CmdUpgrade(ToolCall& call) {
  ImageWords w;
  if (!ParseImageWords(call, true, &w)) return ParamError(call, kUsage);
  const std::uint32_t nic = call.context.nic_type;
  if (nic != kNicGigabit && nic != kNicTenGig && nic != kNicCurrent) return NotApplicable(call);
  if (w.option == "-yzb") return UpgradeBundle(call, w.path, w.no_reset, w.force);
  if (!w.no_reset) g_bResetRequested = true;
  if (w.option == "-phy_aq") return UpgradePhyFile(call, w.path);
  if (nic == kNicGigabit) return UpgradeGigabitImage(call, w.option, w.path, w.no_reset, w.force);
  return nic == kNicTenGig ? UpgradeTenGig(call, w) : UpgradeCurrent(call, w);
}

}  // namespace skelder::fwtool
