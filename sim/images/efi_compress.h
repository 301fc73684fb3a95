#pragma once
// A small encoder of the UEFI (EFI 1.1) compressed form, for option-ROM images of simulated
// adapters and for the tests of the decompressor: greedy matches in the 8 KiB window, one
// Huffman code set per block, codes limited to 16 bits.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace skelder::sim::images {

struct EfiCompressOptions {
  bool matches = true;               // false: literals only
  std::size_t block_symbols = 8192;  // symbols of a block (1 to 65,535)
};

// The header {compressed size, original size} and the stream.
std::vector<std::uint8_t> EfiCompress(std::span<const std::uint8_t> data, EfiCompressOptions options = {});

}  // namespace skelder::sim::images
