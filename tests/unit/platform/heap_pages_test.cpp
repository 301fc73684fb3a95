/*
 * Checks how a byte range is cut down to the whole 2 MiB pages inside it, and that asking for
 * large heap pages leaves errno and the heap usable. The range test is arithmetic on made-up
 * addresses and touches no memory, while the other acts on the test process's own heap.
 */
#include "platform/heap_pages.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace skelder::platform {
namespace {

constexpr std::size_t kPage = std::size_t{2} << 20;

TEST(HeapPagesTest, OnlyWholePagesOfTheRangeAreAdvised) {
  struct Case {
    const char* name;
    std::uintptr_t from, to;
    std::uintptr_t first, last;  // first == last: nothing
  };
  const std::uintptr_t p = kPage;
  // The last case guards the rounding up: adding almost a page to UINTPTR_MAX - 10 would wrap to a
  // low address, yet the result must be empty.
  const Case cases[] = {
      {"aligned both ends", 4 * p, 8 * p, 4 * p, 8 * p},
      {"start rounded up, end rounded down", 4 * p + 1, 8 * p + p / 2, 5 * p, 8 * p},
      {"exactly one page", 3 * p - 5, 4 * p + 7, 3 * p, 4 * p},
      {"less than one page", 3 * p + 1, 4 * p - 1, 0, 0},
      {"within one page", 3 * p + 10, 3 * p + 20, 0, 0},
      {"empty", 6 * p, 6 * p, 0, 0},
      {"reversed", 8 * p, 4 * p, 0, 0},
      {"start near the top of the address space", UINTPTR_MAX - 10, UINTPTR_MAX, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageRange r = WholePages(c.from, c.to, kPage);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
  }
}

TEST(HeapPagesTest, TheHeapStaysUsableAndErrnoIsKept) {
  // A nonzero value, so that a reset to 0 would show too.
  errno = EAGAIN;
  UseLargeHeapPages();
  EXPECT_EQ(errno, EAGAIN);
  // Blocks small and large are still given, written and freed.
  for (std::size_t size : {std::size_t{16}, std::size_t{4096}, std::size_t{1} << 20, std::size_t{8} << 20}) {
    SCOPED_TRACE(size);
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, size);
    EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0x5a);
    std::free(block);
  }
}

}  // namespace
}  // namespace skelder::platform
