// The page blocks of SCSI commands: a block given back is handed out again, and whatever the
// earlier command wrote into it is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "storage/alloc.h"

namespace skelder::testing {
namespace {

// Checks the reuse of page blocks by allocating, dirtying, freeing and allocating again. The third
// argument of storage_free_pages is the number of bytes the caller wrote, and the block must come
// back zeroed over its whole length whatever that number was. The failure counter outlasts a
// single call, so the test that sets it also turns it off.
constexpr std::size_t kBlock = 262444;

bool AllZero(const void* p, std::size_t n) {
  const auto* bytes = static_cast<const std::uint8_t*>(p);
  return std::all_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0; });
}

TEST(StorageAllocTest, ABlockGivenBackComesBackZeroed) {
  struct Case {
    const char* what;
    std::size_t written;
  } const cases[] = {
      {"nothing written", 0},
      {"a record and a short answer", 300 + 96},
      {"a page and more", 4096 + 17},
      {"more than is zeroed again", kBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* p = storage::storage_alloc_pages(kBlock);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(AllZero(p, kBlock));
    // Dirties exactly the prefix that is reported to the free below, from 0 bytes up to the whole
    // block.
    std::memset(p, 0xA5, c.written);
    storage::storage_free_pages(p, kBlock, c.written);
    void* again = storage::storage_alloc_pages(kBlock);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(AllZero(again, kBlock));
    // A block of another size is fresh pages.
    void* other = storage::storage_alloc_pages(8192);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(AllZero(other, 8192));
    storage::storage_free_pages(other, 8192, 0);
    storage::storage_free_pages(again, kBlock, 0);
  }
}

TEST(StorageAllocTest, AKeptBlockStillCountsAsAnAllocation) {
  void* p = storage::storage_alloc_pages(kBlock);
  ASSERT_NE(p, nullptr);
  storage::storage_free_pages(p, kBlock, 64);
  // With 0 the very next allocation fails, even though a kept block of the right size is at hand;
  // -1 below switches the failures off.
  storage::set_allocation_failure(0);
  EXPECT_EQ(storage::storage_alloc_pages(kBlock), nullptr);
  storage::set_allocation_failure(-1);
  void* again = storage::storage_alloc_pages(kBlock);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(AllZero(again, kBlock));
  storage::storage_free_pages(again, kBlock, 0);
}

}  // namespace
}  // namespace skelder::testing
