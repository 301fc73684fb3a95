#pragma once
// The current family's NVM directory as the tool reads it through the running call's context:
// two copies at 0x2000 and 0x3000 ({sequence, count, reserved, count entries of 20 bytes
// {type, offset, length, SRAM start, run address}, CRC}, little-endian words); the copy with the
// higher sequence whose CRC verifies is used.

#include <cstdint>

namespace skelder::fwtool::nvm {

// The NVM offset and length of the first image of the type. A tool status: 0; 30 no directory
// copy verifies or no image of the type; 4 a read failed.
std::uint32_t FindCurrentImage(std::uint32_t type, std::uint32_t* offset, std::uint32_t* length);

}  // namespace skelder::fwtool::nvm
