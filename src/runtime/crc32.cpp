#include <string>

#include "runtime/crc32_table.h"
#include "platform/number_text.h"
#include "runtime/helpers.h"

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;

}  // namespace

uint32_t crc32(uint32_t seed, const uint8_t* buffer, uint64_t length) {
  const uint32_t crcRegister = skelder::runtime::Crc32Update(~seed, buffer, length);
  std::string text = "crc32() - crc = ";
  skelder::platform::AppendDecimal(text, crcRegister);
  text += " \n";
  APILog(text.c_str());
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
