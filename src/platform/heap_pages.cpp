#include "platform/heap_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace skelder::platform {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// The heap is grown by this much beyond what is asked for, so that a list's tree fits in the
// first reservation (only pages touched take memory).
constexpr int kHeapReserve = 64 << 20;
// Blocks up to this size come from the heap (not a mapping of their own), and the heap is not
// given back while the command runs.
constexpr int kMappedBlock = 4 << 20;
constexpr int kKeptTop = 256 << 20;
// Larger than the start's heap, so that its allocation grows the heap by the reserve.
constexpr std::size_t kFirstBlock = std::size_t{512} << 10;

}  // namespace

PageRange WholePages(std::uintptr_t from, std::uintptr_t to, std::size_t page) {
  const std::uintptr_t mask = page - 1;
  if (from > UINTPTR_MAX - mask) return {};
  const std::uintptr_t first = (from + mask) & ~mask;
  const std::uintptr_t last = to & ~mask;
  if (last <= first) return {};
  return {first, last};
}

void UseLargeHeapPages() {
#if defined(__GLIBC__)
  const int saved = errno;
  ::mallopt(M_MMAP_THRESHOLD, kMappedBlock);
  ::mallopt(M_TRIM_THRESHOLD, kKeptTop);
  ::mallopt(M_TOP_PAD, kHeapReserve);
  const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  void* block = std::malloc(kFirstBlock);
  const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  // Only a block of the program break's heap, which has just grown, says where that heap lies
  // (the block may begin in the heap's free end below the old break).
  if (block != nullptr && after > before && at < after && after - at >= kFirstBlock) {
    const PageRange range = WholePages(at, after, kLargePage);
    if (range.last != range.first) {
      ::madvise(reinterpret_cast<void*>(range.first), range.last - range.first, MADV_HUGEPAGE);
    }
  }
  std::free(block);
  errno = saved;
#endif
}

}  // namespace skelder::platform
