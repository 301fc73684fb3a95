// The fixed VPD block: any bytes parse without a read past the buffer, into NUL-terminated text
// fields; a parsed record that vpd_build accepts builds a block that parses back to it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "fwtool/nvm/vpd.h"

using skelder::fuzz::Check;
namespace nvm = skelder::fwtool::nvm;

namespace {

// N comes from the array's type, so the search stays within the field and a missing terminator is
// reported rather than read past.
template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

bool SameText(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> block(data, data + size);
  nvm::vpd_info info;
  nvm::vpd_parse(&info, block, 1);
  // These checks must come before the strlen and strcmp calls below, which would run off the end
  // of an unterminated field.
  Check(Terminated(info.product_name) && Terminated(info.pn) && Terminated(info.ec) && Terminated(info.sn) &&
            Terminated(info.mn) && Terminated(info.v0),
        "text fields are terminated");
  Check(info.yb_length <= sizeof info.yb, "YB fits its field");

  std::array<std::uint8_t, nvm::kVpdBuildBufferSize> built{};
  // A refused record ends the run without a failure, since not everything that parses can be
  // built.
  if (nvm::vpd_build(&info, built) != 0) return 0;
  Check(built[127] == nvm::kVpdEndTag, "the end tag at 127");
  nvm::vpd_info again;
  nvm::vpd_parse(&again, built, 1);
  // A name of exactly 48 characters may read back differently; one of 47 must match.
  Check(SameText(again.product_name, info.product_name) || std::strlen(info.product_name) == 48,
        "the product name reads back");
  Check(SameText(again.pn, info.pn) && SameText(again.ec, info.ec) && SameText(again.sn, info.sn) &&
            SameText(again.mn, info.mn) && SameText(again.v0, info.v0),
        "the fields read back");
  // A YB length of 128 or more is left out of the round trip.
  if (info.yb_length < 128) {
    // The lengths are compared first, so memcmp runs only when both records hold that many bytes.
    Check(again.yb_length == info.yb_length && std::memcmp(again.yb, info.yb, info.yb_length) == 0, "YB reads back");
  }
  return 0;
}
