#pragma once
// The reflected CRC-32 of polynomial 0xEDB88320 by table, and the standard CRC-32 check word
// that the NVRAM and image layouts keep behind a region: the CRC (register from all ones,
// complemented) as a little-endian word. Header only, so the image readers of every layer (and
// the NVM data CRC, which links nothing else) share the one table.

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/byte_order.h"

namespace skelder::runtime {

inline constexpr std::array<std::uint32_t, 256> kCrc32Table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < table.size(); ++i) {
    std::uint32_t entry = i;
    for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) != 0 ? (entry >> 1) ^ 0xEDB88320u : entry >> 1;
    table[i] = entry;
  }
  return table;
}();

// The register after feeding one byte, or `count` bytes; no inversion before or after.
constexpr std::uint32_t Crc32Step(std::uint32_t reg, std::uint8_t byte) {
  return kCrc32Table[(reg ^ byte) & 0xFF] ^ (reg >> 8);
}
constexpr std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) reg = Crc32Step(reg, bytes[i]);
  return reg;
}

// The standard CRC-32 of `count` bytes.
constexpr std::uint32_t StandardCrc32(const std::uint8_t* bytes, std::size_t count) {
  return ~Crc32Update(0xFFFFFFFFu, bytes, count);
}
// Whether the little-endian word behind `count` bytes is their standard CRC-32; and that word
// stored there.
constexpr bool IsCrc32Sealed(const std::uint8_t* bytes, std::size_t count) {
  return Le32(bytes + count) == StandardCrc32(bytes, count);
}
constexpr void SealCrc32(std::uint8_t* bytes, std::size_t count) { PutLe32(bytes + count, StandardCrc32(bytes, count)); }

}  // namespace skelder::runtime
