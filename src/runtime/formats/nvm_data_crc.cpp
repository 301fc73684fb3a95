#include "runtime/formats/nvm_data_crc.h"

#include "runtime/crc32_table.h"

void nvm_data_crc32(const void* data, std::uint32_t length, std::uint32_t* crc) {
  if (length == 0) {
    *crc = 0;
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t reg = 0xFFFFFFFFu;
  for (std::uint32_t word = 0; word + 4 <= length; word += 4) {
    for (int i = 3; i >= 0; --i) reg = skelder::runtime::Crc32Step(reg, bytes[word + static_cast<std::uint32_t>(i)]);
  }
  *crc = __builtin_bswap32(~reg);
}
