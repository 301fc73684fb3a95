#pragma once
// What a 10G reader keeps in a function's record of its decoding of blocks the host scan keeps:
// the scan and snapshot generation it was made in, and a fingerprint of the record's words it was
// made with (and of the fields it wrote); when one of them differs, the decoding is made again.

#include <cstdint>
#include <cstring>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/device_words.h"

// The scan a decoding made now is kept under: 0 (keep nothing) outside a scan or for a scan
// number beyond the record's 32 bits.
inline std::uint32_t KeepingScan() {
  const std::uint64_t scan = ThisThreadsHostScan();
  return scan <= UINT32_MAX ? static_cast<std::uint32_t>(scan) : 0;
}

// Whether a decoding kept under `scan` at generation `kept` holds at `generation`: with the log off
// (with it on, every read and its lines are made), in the same host scan and generation.
inline bool KeptDecodingHolds(std::uint32_t scan, std::uint64_t kept, std::uint64_t generation) {
  return scan != 0 && MapiLogMask() == 0 && scan == ThisThreadsHostScan() && kept == generation;
}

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
