#pragma once
// The fixed VPD block of the earlier gigabit families (the 128-byte block at NVRAM 0x300): the
// same format as the tool's fixed block, with the family's own defaults, a report of a damaged
// read-only area and a YB record for every YB length.

#include <cstdint>
#include <span>

#include "fwtool/nvm/vpd.h"

namespace skelder::fwtool::nvm {

// As vpd_parse; a read-only area whose tag is not 0x90 or that does not end inside the block is
// also reported ("rRegion vpd_check_region failed"); defaults from nvm_vpd_set_default_fields.
// Every text goes to the trace.
void nvm_vpd_parse(vpd_info* out, std::span<const std::uint8_t> block, std::uint8_t report);

// As vpd_build, with the YB record whenever its length is not 0: 0, or non-zero (buffer untouched)
// when the records do not fit the block.
int nvm_vpd_build(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer);

// As vpd_set_default_fields; bit 0 sets the family's controller name, bit 1 its reference board
// model name.
void nvm_vpd_set_default_fields(vpd_info* info, std::uint32_t mask);

}  // namespace skelder::fwtool::nvm
