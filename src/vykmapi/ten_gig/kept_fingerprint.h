#pragma once
// The fingerprint of the record's words a reader's kept decoding was made with (and of the fields
// it wrote): when it differs, the decoding is made again.

#include <cstdint>
#include <cstring>

class KeptFingerprint {
 public:
  explicit constexpr KeptFingerprint(std::uint64_t seed) : h_(seed) {}
  void Mix(std::uint64_t word) {
    h_ ^= word;
    h_ *= 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  // Two 32-bit words as one.
  void Mix(std::uint32_t high, std::uint32_t low) { Mix(std::uint64_t{high} << 32 | low); }
  void MixBytes(const std::uint8_t (&bytes)[8]) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    Mix(word);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_;
};
