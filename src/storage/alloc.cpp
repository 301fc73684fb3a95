#include "storage/alloc.h"

#include <sys/mman.h>

#include <cstdlib>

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

void* storage_alloc_pages(std::size_t size) {
  if (!AllocationAllowed()) return nullptr;
  void* p = ::mmap(nullptr, size == 0 ? 1 : size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void storage_free_pages(void* p, std::size_t size) {
  if (p != nullptr) ::munmap(p, size == 0 ? 1 : size);
}

void set_allocation_failure(long successes, bool sticky) {
  g_successes_left = successes;
  g_sticky = sticky;
}

}  // namespace skelder::storage
