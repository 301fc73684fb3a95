#include "fwtool/nvm/nvm_data_crc.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

void nvm_data_crc32(const void* data, std::uint32_t length, std::uint32_t* crc) {
  if (length == 0) {
    *crc = 0;
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t reg = 0xFFFFFFFFu;
  for (std::uint32_t word = 0; word + 4 <= length; word += 4) {
    for (int i = 3; i >= 0; --i) reg = nvm_crc32_step(reg, bytes[word + static_cast<std::uint32_t>(i)]);
  }
  *crc = __builtin_bswap32(~reg);
}

std::uint32_t nvm_crc32_step(std::uint32_t reg, std::uint8_t byte) { return (reg >> 8) ^ kTable[(reg ^ byte) & 0xFF]; }
