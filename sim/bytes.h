#pragma once
// Little-endian fields in request buffers, which are packed and often unaligned; bytes as
// hexadecimal text.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skelder::sim {

inline void PutU8(void* base, std::size_t off, std::uint8_t v) { static_cast<std::uint8_t*>(base)[off] = v; }
inline void PutU16(void* base, std::size_t off, std::uint16_t v) {
  std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  std::memcpy(static_cast<std::uint8_t*>(base) + off, b, 2);
}
inline void PutU32(void* base, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) static_cast<std::uint8_t*>(base)[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU64(void* base, std::size_t off, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) static_cast<std::uint8_t*>(base)[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint8_t GetU8(const void* base, std::size_t off) { return static_cast<const std::uint8_t*>(base)[off]; }
inline std::uint16_t GetU16(const void* base, std::size_t off) {
  const auto* p = static_cast<const std::uint8_t*>(base) + off;
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const void* base, std::size_t off) {
  const auto* p = static_cast<const std::uint8_t*>(base) + off;
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
inline std::uint64_t GetU64(const void* base, std::size_t off) {
  return std::uint64_t{GetU32(base, off)} | (std::uint64_t{GetU32(base, off + 4)} << 32);
}
// A zero-filled text field of `size` bytes; a text of `size` characters has no terminator.
inline void PutText(void* base, std::size_t off, std::size_t size, std::string_view text) {
  auto* p = static_cast<std::uint8_t*>(base) + off;
  std::memset(p, 0, size);
  std::memcpy(p, text.data(), text.size() < size ? text.size() : size);
}
// Two lower-case hexadecimal digits per byte.
inline std::string HexText(std::span<const std::uint8_t> bytes) {
  std::string text;
  char two[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    text += two;
  }
  return text;
}
// The bytes of HexText's form (pairs of hexadecimal digits; a pair that is not one reads 0).
inline std::vector<std::uint8_t> HexBytes(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = digit(text[i]);
    int lo = digit(text[i + 1]);
    bytes.push_back(hi < 0 || lo < 0 ? 0 : static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return bytes;
}
// A pointer carried as a u64 address in a request.
template <typename T = std::uint8_t>
inline T* AddressAt(const void* base, std::size_t off) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(GetU64(base, off)));
}

}  // namespace skelder::sim
