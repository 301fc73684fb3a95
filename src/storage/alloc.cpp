#include "storage/alloc.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace skelder::storage {
namespace {

long g_successes_left = -1;
bool g_sticky = false;

}  // namespace

namespace {

// Counts the allocation against a failure asked for by a test; false when this one fails.
bool AllocationAllowed() {
  if (g_successes_left == 0) {
    if (!g_sticky) g_successes_left = -1;
    return false;
  }
  if (g_successes_left > 0) --g_successes_left;
  return true;
}

}  // namespace

void* storage_alloc(std::size_t size) { return AllocationAllowed() ? std::calloc(1, size) : nullptr; }

void* storage_alloc_unset(std::size_t size) { return AllocationAllowed() ? std::malloc(size == 0 ? 1 : size) : nullptr; }

void storage_free(void* p) { std::free(p); }

namespace {

// The block given back last, zeroed, for the next request of its size (a list sends thousands of
// SCSI commands one after another: mapping and unmapping a quarter megabyte for each, and
// faulting its pages in, cost more than zeroing what one answer wrote).
struct SpareBlock {
  void* block = nullptr;
  std::size_t size = 0;
  ~SpareBlock() {
    if (block != nullptr) ::munmap(block, size);
  }
};

std::mutex g_spare_mutex;
SpareBlock g_spare;

// Zeroing more than this is dearer than fresh pages.
constexpr std::size_t kMostZeroed = 64 * 1024;

}  // namespace

void* storage_alloc_pages(std::size_t size) {
  if (!AllocationAllowed()) return nullptr;
  if (size == 0) size = 1;
  {
    std::lock_guard<std::mutex> lock(g_spare_mutex);
    if (g_spare.block != nullptr && g_spare.size == size) {
      void* p = g_spare.block;
      g_spare.block = nullptr;
      return p;
    }
  }
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void storage_free_pages(void* p, std::size_t size, std::size_t written) {
  if (p == nullptr) return;
  if (size == 0) size = 1;
  if (written <= kMostZeroed) {
    std::memset(p, 0, written < size ? written : size);
    std::lock_guard<std::mutex> lock(g_spare_mutex);
    if (g_spare.block == nullptr) {
      g_spare.block = p;
      g_spare.size = size;
      return;
    }
  }
  ::munmap(p, size);
}

void set_allocation_failure(long successes, bool sticky) {
  g_successes_left = successes;
  g_sticky = sticky;
}

}  // namespace skelder::storage
