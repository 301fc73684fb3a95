#include "storage/alloc.h"

#include <cstdlib>

namespace skelder::storage {
namespace {

long g_successes_left = -1;
bool g_sticky = false;

}  // namespace

void* storage_alloc(std::size_t size) {
  if (g_successes_left == 0) {
    if (!g_sticky) g_successes_left = -1;
    return nullptr;
  }
  if (g_successes_left > 0) --g_successes_left;
  return std::calloc(1, size);
}

void storage_free(void* p) { std::free(p); }

void set_allocation_failure(long successes, bool sticky) {
  g_successes_left = successes;
  g_sticky = sticky;
}

}  // namespace skelder::storage
