// The earlier gigabit families' fixed VPD block, over the tool's block parser and builder.

#include "fwtool/nvm/legacy_vpd.h"

#include <cstring>

#include "platform/product_data.h"
#include "platform/vpd_default_data.h"

namespace skelder::fwtool::nvm {

namespace {

constexpr VpdBlockRules kLegacyRules = {
    .set_defaults = &nvm_vpd_set_default_fields,
    .region_failed_text = "rRegion vpd_check_region failed\n",
    .yb_whenever_set = true,
};

template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::strncpy(field, text, N - 1);
}

}  // namespace

void nvm_vpd_parse(vpd_info* out, std::span<const std::uint8_t> block, std::uint8_t report) {
  vpd_parse_with_rules(out, block, report, kLegacyRules);
}

int nvm_vpd_build(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer) {
  return vpd_build_with_rules(info, buffer, kLegacyRules);
}

void nvm_vpd_set_default_fields(vpd_info* info, std::uint32_t mask) {
  vpd_set_default_fields(info, mask & ~(kVpdDefaultProductName | kVpdDefaultPn));
  if ((mask & kVpdDefaultProductName) != 0) SetText(info->product_name, product::kDefaultGigabitVpdProductName);
  if ((mask & kVpdDefaultPn) != 0) SetText(info->pn, product::kDefaultGigabitVpdBoardModel);
}

}  // namespace skelder::fwtool::nvm
