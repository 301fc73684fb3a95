// The VPD keyword walk over any image bytes: every field it gives lies inside the image, the
// value lookups agree with the walk, and "YB" values stay within their bound.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_input.h"
#include "objects/adapter/vpd_walk.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> image(data, size);
  std::string firstPn;
  bool havePn = false;
  std::size_t fields = 0;
  const bool vpd = skelder::objects::WalkVpdImage(image, [&](const std::string& keyword, const std::string& value) {
    Check(keyword.size() == 2, "keyword of two characters");
    Check(fields++ < size, "fewer fields than bytes");
    if (keyword == "YB") {
      Check(value.size() <= skelder::objects::kVpdYbLimit * 5, "YB within its bound");
    } else {
      Check(value.size() <= 255, "a value within its field");
    }
    if (keyword == "PN" && !havePn) {
      firstPn = value;
      havePn = true;
    }
  });
  Check(vpd == skelder::objects::IsVpdImage(image), "the walk starts at the identifier tag");
  std::string found;
  Check(skelder::objects::FindVpdValue(image, "PN", found) == havePn, "lookup agrees with the walk");
  Check(!havePn || found == firstPn, "the first field's value");
  return 0;
}
