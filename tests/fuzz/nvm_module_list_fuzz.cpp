// The approved-modules list converters. The input is read both as a modules list text file and
// as a modules image read back from NVRAM. An image built from a text holds its records and
// nothing more; its dump converts back to the same image; any image dumps without reading past
// its bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fwtool/nvm/module_list.h"

using skelder::fuzz::Check;
namespace nvm = skelder::fwtool::nvm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

namespace {

// The image as read back from NVRAM: big-endian header words and flags.
std::vector<std::uint8_t> AsReadBack(std::vector<std::uint8_t> image) {
  std::reverse(image.begin(), image.begin() + 4);
  std::reverse(image.begin() + 4, image.begin() + 8);
  for (std::size_t at = 8; at + 4 <= image.size(); at += nvm::kModuleRecordSize) {
    std::reverse(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + 4));
  }
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string root = skelder::fuzz::PrivateHostRoot();
  const std::string in = root + "/modules.txt";
  const std::string out = root + "/dump.txt";
  skelder::fuzz::WriteHostFile("/modules.txt", skelder::fuzz::Text(data, size));

  std::uint32_t length = 1;
  const std::vector<std::uint8_t> image = nvm::module_list_text_to_image(in.c_str(), &length);
  Check(length == image.size(), "the size is the image's length");
  if (!image.empty()) {
    std::uint32_t count = 0;
    std::copy(image.begin() + 4, image.begin() + 8, reinterpret_cast<std::uint8_t*>(&count));
    Check(count <= nvm::kModuleListMaxModules, "at most 32 modules");
    Check(image.size() == 8 + nvm::kModuleRecordSize * count, "the image holds its records");
    ::unlink(out.c_str());
    Check(nvm::module_list_image_to_text(out.c_str(), AsReadBack(image)) == 0, "a built image dumps");
    // The dump says revision 1; a text without a revision line built revision 0 and no records.
    std::vector<std::uint8_t> expected = image;
    const std::uint32_t revision = nvm::kModuleListRevision;
    std::copy(reinterpret_cast<const std::uint8_t*>(&revision), reinterpret_cast<const std::uint8_t*>(&revision) + 4,
              expected.begin());
    std::uint32_t again = 0;
    Check(nvm::module_list_text_to_image(out.c_str(), &again) == expected, "the dump converts back");
  }

  ::unlink(out.c_str());
  const std::vector<std::uint8_t> raw(data, data + size);
  nvm::module_list_image_to_text(out.c_str(), raw);
  return 0;
}
