#pragma once
// The current family's NVM directory: two copies (at 0x2000 and 0x3000) of {sequence, count,
// reserved, count entries of {type, offset, length, SRAM start, SRAM run}, CRC}, little-endian
// words. The copy in use is the usable one (read, not erased, at most 99 images) with the higher
// sequence, compared as signed numbers, whose CRC is right. Reads go through the driver's NVM
// read; nothing is kept between calls.

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr std::uint32_t kNvmDirectorySize = 4096;
inline constexpr std::uint32_t kNvmDirectoryCopies[2] = {0x2000, 0x3000};

// The directory in use into a 4,096-byte buffer allocated with malloc and handed to the caller
// at once (the caller frees it on every outcome); 0, or 1 (no memory, a bad count, a failed read,
// a CRC mismatch). Without a usable copy the buffer holds a directory of its own: sequence 1, one
// entry {type 12, offset 0x2000, length 36}, and the answer is 0.
std::uint32_t alloc_and_get_nvm_dir(const char* name, std::uint32_t** directory);
// The first entry of image `type`: 0 with *offset and *length, 1 when there is none or no
// usable directory, else the directory read's failure. With `directory` given it is searched
// and nothing is read.
std::uint32_t nvm_find_image(const char* name, std::uint32_t type, std::uint32_t* offset, std::uint32_t* length,
                             const std::uint32_t* directory = nullptr);
// The same, with the entry's index in the directory.
std::uint32_t nvm_find_image_and_index(const char* name, std::uint32_t type, std::uint32_t* offset,
                                       std::uint32_t* length, std::uint32_t* index,
                                       const std::uint32_t* directory = nullptr);

// The stored bytes of the first image of `type` as the directory in use gives them: 0 with the
// image (none when the directory has no such image); 1 when the directory or the image cannot be
// read or the image is longer than kNvmImageReadLimit.
inline constexpr std::uint32_t kNvmImageReadLimit = 32u << 20;
std::uint32_t nvm_read_image(const char* name, std::uint32_t type, std::optional<std::vector<std::uint8_t>>* image);
