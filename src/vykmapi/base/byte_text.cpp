#include "vykmapi/base/byte_text.h"

#include <cstring>

#include "runtime/crc32_table.h"

std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t crc) {
  return skelder::runtime::Crc32Update(crc, bytes, length);
}

std::uint32_t ByteSwap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

void ByteSwapDwords(std::uint32_t* words, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) words[i] = ByteSwap32(words[i]);
}

const char* GetMultiStringEntry(const char* list, int n) {
  if (list == nullptr || n <= 0) return nullptr;
  for (int i = 1; *list != '\0'; ++i) {
    if (i == n) return list;
    list += std::strlen(list) + 1;
  }
  return nullptr;
}

int IsAllDigits(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return 0;
  }
  return 1;
}

int CopyValueText(const char* text, char* value, std::uint32_t* len) {
  const std::size_t required = std::strlen(text) + 1;
  const std::uint32_t given = *len;
  *len = static_cast<std::uint32_t>(required);
  if (value == nullptr) return 0;
  if (given < required) return -2;
  std::memcpy(value, text, required);
  return 0;
}
