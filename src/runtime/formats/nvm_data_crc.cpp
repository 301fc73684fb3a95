#include "runtime/formats/nvm_data_crc.h"

#include "runtime/crc32_table.h"

void nvm_data_crc32(const void* data, std::uint32_t length, std::uint32_t* crc) {
  if (length == 0) {
    *crc = 0;
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t reg = 0xFFFFFFFFu;
  using skelder::runtime::Crc32Step;
  // Each word's bytes from the last to the first, written out (the byte loop's own steps cost
  // as much as the table's).
  for (std::uint32_t word = 0; word + 4 <= length; word += 4) {
    reg = Crc32Step(reg, bytes[word + 3]);
    reg = Crc32Step(reg, bytes[word + 2]);
    reg = Crc32Step(reg, bytes[word + 1]);
    reg = Crc32Step(reg, bytes[word]);
  }
  *crc = __builtin_bswap32(~reg);
}
