#pragma once
// The version text of a 10G image, from its bytes in NVRAM order (big-endian words), by type.
// Bytes the rule needs past the image's end give an empty text.

#include <cstdint>
#include <span>
#include <string>

namespace skelder::fwtool::nvm {

std::string ImageVersionText(std::uint32_t type, const char* name, std::span<const std::uint8_t> image);

}  // namespace skelder::fwtool::nvm
