#pragma once
// The hardware settings file HW_SET.TXT (register writes the firmware applies at given resets)
// and its NVRAM image.
//
// Image: u32 format version (1), u32 record count n, then n 28-byte records of u32 fields
// {register type (1 GRC, 2 PHY, 4 PCI), bank, PF, operation (1 R, 2 W, 3 RMW_SET, 4 RMW_CLR),
// address, data, reset type mask}.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace skelder::fwtool::nvm {

inline constexpr std::uint32_t kHwSetFormatVersion = 1;
inline constexpr std::size_t kHwSetRecordSize = 28;
inline constexpr std::size_t kHwSetMaxSettings = 80;
inline constexpr std::uint32_t kHwSetMaxPf = 8;
inline constexpr std::uint32_t kHwSetMaxResetType = 0xF;

// Builds the image (32-bit fields in host order) from the text file at `path`. *size is 0
// first and 8 + 28 x n on success. An empty result means failure, reported through
// print_color_msg.
std::vector<std::uint8_t> hw_set_text_to_image(const char* path, std::uint32_t* size);

// Writes the annotated text file for an image as read from NVRAM (big-endian 32-bit fields) into
// a new or empty file at `path`. 0, or 1 when the image does not hold its records, the file
// cannot be opened or written, it already holds data (left unchanged), or a record holds a
// register type or operation outside the lists (the lines before it stay written).
int hw_set_image_to_text(const char* path, std::span<const std::uint8_t> image);

}  // namespace skelder::fwtool::nvm
