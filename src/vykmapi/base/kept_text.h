#pragma once
// A fixed-size text that many records hold alike (a PCI vendor's name): its N bytes are kept once
// for the process and a record holds only where they are. Kept bytes never change, so copies of
// a record may point to the same ones; setting a record's text points it to other kept bytes.

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

template <std::size_t N>
class KeptText {
 public:
  // The N bytes; all zero until set.
  const char* Bytes() const noexcept { return kept_ != nullptr ? kept_->data() : Zero().data(); }

  // Holds a text of the N bytes at `bytes`; bytes alike are kept once.
  void Set(const char* bytes) {
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    std::vector<const Block*>& kept = Kept();
    for (const Block* b : kept) {
      if (std::memcmp(b->data(), bytes, N) == 0) {
        kept_ = b;
        return;
      }
    }
    auto* block = new Block;  // kept until the process ends
    std::memcpy(block->data(), bytes, N);
    kept.push_back(block);
    kept_ = block;
  }

 private:
  using Block = std::array<char, N>;

  static const Block& Zero() noexcept {
    static const Block zero{};
    return zero;
  }
  // Never destroyed: records released while the process ends may still point into it.
  static std::vector<const Block*>& Kept() {
    static auto* kept = new std::vector<const Block*>();
    return *kept;
  }

  const Block* kept_ = nullptr;
};
