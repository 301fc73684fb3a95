#include "sim/description/document.h"

#include <algorithm>

namespace skelder::sim {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

thread_local DocumentStore* tCurrent = nullptr;

}  // namespace

DocumentStore::DocumentStore() : previous_(tCurrent) { tCurrent = this; }

DocumentStore::~DocumentStore() { tCurrent = previous_; }

DocumentStore* DocumentStore::Current() { return tCurrent; }

void* DocumentStore::Take(std::size_t bytes, std::size_t alignment) {
  std::uintptr_t at = (next_ + alignment - 1) & ~(alignment - 1);
  if (next_ == 0 || at > end_ || bytes > end_ - at) {
    // Blocks of one size below the heap's own mapping threshold: given back, they serve the
    // heap's later allocations instead of leaving it as fresh mappings do.
    const std::size_t size = std::max(kBlock, bytes + alignment);
    blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(size), size});
    next_ = reinterpret_cast<std::uintptr_t>(blocks_.back().bytes.get());
    end_ = next_ + size;
    at = (next_ + alignment - 1) & ~(alignment - 1);
  }
  next_ = at + bytes;
  return reinterpret_cast<void*>(at);
}

bool DocumentStore::Holds(const void* p) const {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto in = [&](const Block& b) {
    const auto start = reinterpret_cast<std::uintptr_t>(b.bytes.get());
    return at >= start && at < start + b.size;
  };
  if (last_found_ < blocks_.size() && in(blocks_[last_found_])) return true;
  for (std::size_t i = blocks_.size(); i-- > 0;) {
    if (in(blocks_[i])) {
      last_found_ = i;
      return true;
    }
  }
  return false;
}

}  // namespace skelder::sim
