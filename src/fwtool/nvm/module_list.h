#pragma once
// The approved SFP+ modules list: the text file an administrator writes (vendor name, vendor
// OUI and part number of each accepted module) and its NVRAM image.
//
// Image: u32 revision (1), u32 record count, then one 40-byte record per accepted module line:
// {u32 field flags (bit 0 name, bit 1 OUI, bit 2 part number given), 16-byte vendor name padded
// with blanks, 3 OUI bytes, a zero byte, 16-byte part number padded with blanks}. The count is
// the number of module lines accepted; no further record follows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace skelder::fwtool::nvm {

inline constexpr std::uint32_t kModuleListRevision = 1;
inline constexpr std::size_t kModuleListMaxModules = 32;
inline constexpr std::size_t kModuleRecordSize = 40;
inline constexpr std::size_t kModuleTextFieldSize = 16;
inline constexpr std::uint32_t kModuleFlagName = 0x1;
inline constexpr std::uint32_t kModuleFlagOui = 0x2;
inline constexpr std::uint32_t kModuleFlagPartNumber = 0x4;

// Builds the image (32-bit fields in host order) from the text file at `path`. *size is 0
// first and the image length on success. An empty result means failure, reported through
// print_color_msg.
std::vector<std::uint8_t> module_list_text_to_image(const char* path, std::uint32_t* size);

// Writes the annotated text file for an image as read from NVRAM (big-endian 32-bit fields) into
// a new or empty file at `path`. 0, or 1 when the image does not hold its records, the file
// cannot be opened or written, or it already holds data (left unchanged).
int module_list_image_to_text(const char* path, std::span<const std::uint8_t> image);

}  // namespace skelder::fwtool::nvm
