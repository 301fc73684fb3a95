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

// The same register sixteen bytes a step (slicing: the table of a byte followed by k zero bytes
// is kCrc32Slices[k]), for contents of megabytes; not for constant evaluation.
inline constexpr std::array<std::array<std::uint32_t, 256>, 16> kCrc32Slices = [] {
  std::array<std::array<std::uint32_t, 256>, 16> slices{};
  slices[0] = kCrc32Table;
  for (std::size_t k = 1; k < slices.size(); ++k) {
    for (std::size_t i = 0; i < 256; ++i) slices[k][i] = (slices[k - 1][i] >> 8) ^ kCrc32Table[slices[k - 1][i] & 0xFF];
  }
  return slices;
}();
inline std::uint32_t Crc32UpdateWide(std::uint32_t reg, const std::uint8_t* bytes, std::size_t count) {
  const auto& t = kCrc32Slices;
  for (; count >= 16; bytes += 16, count -= 16) {
    const std::uint32_t a = reg ^ Le32(bytes), b = Le32(bytes + 4), c = Le32(bytes + 8), d = Le32(bytes + 12);
    reg = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^  //
          t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^    //
          t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^      //
          t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
  }
  return Crc32Update(reg, bytes, count);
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
