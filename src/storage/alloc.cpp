#include "storage/alloc.h"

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

void set_allocation_failure(long successes, bool sticky) {
  g_successes_left = successes;
  g_sticky = sticky;
}

}  // namespace skelder::storage
