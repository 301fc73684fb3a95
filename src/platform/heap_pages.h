#pragma once
// The program's heap in large pages. A command builds its whole device tree (some 20 MB of
// records, objects and texts) in one process that lives a few tens of milliseconds; in 4 KiB
// pages each first touch of a page is a fault of its own. Where the system offers transparent
// huge pages on request, the heap is reserved in one piece at start and asked to be backed by
// 2 MiB pages. Nothing else changes: where the request is refused, or the heap is not the
// program break's (an allocator of a sanitizer), the heap stays as it is.

#include <cstddef>
#include <cstdint>

namespace skelder::platform {

// The part of [from, to) that lies on whole pages of `page` bytes (a power of two): its first
// and last byte, page aligned; an empty range (first == last) when no whole page fits.
struct PageRange {
  std::uintptr_t first = 0;
  std::uintptr_t last = 0;
};
PageRange WholePages(std::uintptr_t from, std::uintptr_t to, std::size_t page);

// Reserves the heap and asks for large pages over it (once, at the start of main).
void UseLargeHeapPages();

}  // namespace skelder::platform
