#pragma once
// The decompression of UEFI option-ROM drivers (the EFI 1.1 form: 4-bit position codes, an
// 8 KiB window), shared by the NVRAM tool and the management library, which reads the version
// of a compressed driver.
//
// A compressed image is an 8-byte header {compressed size, original size} (little-endian words)
// and a bit stream, most significant bit first, of blocks: a 16-bit symbol count, the code
// lengths of the length-code tree, of the literal/length tree (coded with the first) and of the
// position tree, then the symbols. Literals 0 to 255 are bytes; symbol 256 + k copies k + 3
// bytes from the position that follows.

#include <cstdint>

inline constexpr std::uint32_t kEfiScratchSize = 13376;
inline constexpr std::uint32_t kEfiInvalidParameter = 0x80000002;

// The buffer sizes a decompression needs: *scratch_size always 13,376; *destination_size the
// original size of the header. 0, or 0x80000002 for a source shorter than its header (or null).
std::uint32_t EfiGetInfo(const void* source, std::uint32_t source_size, std::uint32_t* destination_size,
                         std::uint32_t* scratch_size);

// Decompresses `source` into `destination`, whose size must be the header's original size; the
// scratch (at least 13,376 bytes) is cleared first and holds the code tables. 0 with the
// destination filled, or 0x80000002: a short scratch, a source shorter than its header or than
// the compressed size the header gives, another destination size, or a damaged stream (a code
// that is not a complete prefix code, a table longer than its symbols, a copy from before the
// start). Never reads or writes outside the buffers given.
std::uint32_t EfiDecompress(const void* source, std::uint32_t source_size, void* destination,
                            std::uint32_t destination_size, void* scratch, std::uint32_t scratch_size);
