/*
 * Converts between administrators' text files and binary images. An option word selects a form,
 * and that form then picks the converter in each direction and decides which words change byte
 * order. The form table and the switches below must stay in step when a form is added.
 */
#include "fwtool/text_images.h"

#include "fwtool/nvm/nvm.h"
#include "fwtool/tool_context.h"
#include "fwtool/tool_status.h"

namespace skelder::fwtool {
namespace {

struct TextSwitch {
  const char* option;
  TextForm form;
};
constexpr TextSwitch kTextSwitches[] = {
    {"-m_pn", TextForm::kModules}, {"-optm", TextForm::kModules}, {"-hw_set", TextForm::kHwSet}, {"-vpd", TextForm::kVpd}};

}  // namespace

TextForm TextFormOf(std::string_view option) {
  for (const TextSwitch& s : kTextSwitches) {
    if (option == s.option) return s.form;
  }
  return TextForm::kNone;
}

std::uint32_t ImageFromText(TextForm form, const std::string& path, std::vector<std::uint8_t>* image) {
  std::uint32_t size = 0;
  switch (form) {
    case TextForm::kModules: *image = nvm::module_list_text_to_image(path.c_str(), &size); break;
    case TextForm::kHwSet: *image = nvm::hw_set_text_to_image(path.c_str(), &size); break;
    case TextForm::kVpd: *image = nvm::vpd_read_text_file(path.c_str(), &size, nullptr, nullptr, nullptr, 1); break;
    // Clearing the image sends an unknown form into the same error return as a failed conversion.
    case TextForm::kNone: image->clear(); break;
  }
  if (image->empty()) {
    nvm::UpgPrintf("The file %s was not found or has an improper format.\n", path.c_str());
    return kToolImageCreateError;
  }
  return kToolOk;
}

void SwapNumberFields(TextForm form, std::vector<std::uint8_t>& image) {
  if (form == TextForm::kHwSet) {
    ReverseWords(image.data(), image.size());
    return;
  }
  if (form != TextForm::kModules) return;
  auto swap_at = [&image](std::size_t at) {
    // A header word that a short image does not fully hold is left alone.
    if (at + 4 <= image.size()) ReverseWords(image.data() + at, 4);
  };
  swap_at(0);
  swap_at(4);
  // Records follow the 8 header bytes. Only whole records are visited, so a trailing word after
  // the last one is not swapped.
  for (std::size_t at = 8; at + nvm::kModuleRecordSize <= image.size(); at += nvm::kModuleRecordSize) swap_at(at);
}

// The image is taken by value, so the reversal below does not touch the caller's copy.
std::uint32_t TextFromImage(TextForm form, const std::string& path, std::vector<std::uint8_t> image) {
  // The VPD writer takes the image as a swapped read gives it.
  if (form == TextForm::kVpd) ReverseWords(image.data(), image.size());
  // Starts as a failure so that kNone, which writes nothing, does not report success.
  int rc = 1;
  switch (form) {
    case TextForm::kModules: rc = nvm::module_list_image_to_text(path.c_str(), image); break;
    case TextForm::kHwSet: rc = nvm::hw_set_image_to_text(path.c_str(), image); break;
    case TextForm::kVpd: rc = nvm::vpd_write_text_file(path.c_str(), image); break;
    case TextForm::kNone: break;
  }
  return rc == 0 ? kToolOk : kToolFileOpenError;
}

}  // namespace skelder::fwtool
