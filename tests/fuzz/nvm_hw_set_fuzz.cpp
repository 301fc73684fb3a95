// The hardware-settings converters. The input is read both as a HW_SET text file and as a
// settings image read back from NVRAM. An image built from a text holds at most 80 valid
// settings; its dump converts back to the same image; any image dumps without reading past its
// bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fwtool/nvm/hw_set.h"

using skelder::fuzz::Check;
namespace nvm = skelder::fwtool::nvm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string root = skelder::fuzz::PrivateHostRoot();
  const std::string in = root + "/HW_SET.TXT";
  const std::string out = root + "/dump.txt";
  skelder::fuzz::WriteHostFile("/HW_SET.TXT", skelder::fuzz::Text(data, size));

  std::uint32_t length = 1;
  const std::vector<std::uint8_t> image = nvm::hw_set_text_to_image(in.c_str(), &length);
  Check(length == image.size(), "the size is the image's length");
  if (!image.empty()) {
    std::uint32_t count = 0;
    std::memcpy(&count, image.data() + 4, sizeof count);
    Check(count <= nvm::kHwSetMaxSettings, "at most 80 settings");
    Check(image.size() == 8 + nvm::kHwSetRecordSize * count, "the image holds its records");
    std::vector<std::uint8_t> readBack = image;
    for (std::size_t at = 0; at < readBack.size(); at += 4) {
      std::reverse(readBack.begin() + static_cast<std::ptrdiff_t>(at), readBack.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
    ::unlink(out.c_str());
    Check(nvm::hw_set_image_to_text(out.c_str(), readBack) == 0, "a built image dumps");
    std::uint32_t again = 0;
    Check(nvm::hw_set_text_to_image(out.c_str(), &again) == image, "the dump converts back");
  }

  ::unlink(out.c_str());
  const std::vector<std::uint8_t> raw(data, data + size);
  nvm::hw_set_image_to_text(out.c_str(), raw);
  return 0;
}
