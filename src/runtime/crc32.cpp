#include <array>
#include <cstdio>

#include "runtime/helpers.h"

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < table.size(); ++i) {
    uint32_t entry = i;
    for (int bit = 0; bit < 8; ++bit) {
      entry = (entry & 1) != 0 ? (entry >> 1) ^ kPolynomial : entry >> 1;
    }
    table[i] = entry;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint32_t crc32(uint32_t seed, const uint8_t* buffer, uint64_t length) {
  uint32_t crcRegister = ~seed;
  for (uint64_t i = 0; i < length; ++i) {
    crcRegister = kCrcTable[(crcRegister ^ buffer[i]) & 0xFF] ^ (crcRegister >> 8);
  }
  char text[256];
  snprintf(text, sizeof text, "crc32() - crc = %u \n", crcRegister);
  APILog(text);
  LogToConsole(100, "crc32() - crc = %u \n", crcRegister);
  return ~crcRegister;
}

uint32_t Crc32Bitwise(const uint8_t* buffer, uint32_t length, uint32_t crcRegister) {
  for (uint32_t i = 0; i < length; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      const uint32_t dataBit = (buffer[i] >> bit) & 1;
      crcRegister =
          (crcRegister & 1) != dataBit ? (crcRegister >> 1) ^ kPolynomial : crcRegister >> 1;
    }
  }
  return crcRegister;
}
