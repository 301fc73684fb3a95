#pragma once
// Every allocation of the libraries' records, list nodes and work buffers goes through here, so
// a test can make the n-th allocation fail and watch the library free what it had.

#include <cstddef>

namespace skelder::storage {

// calloc(1, size) and free(3).
void* storage_alloc(std::size_t size);
// The same, counted alike, for a buffer its caller writes whole: its bytes are not zeroed.
void* storage_alloc_unset(std::size_t size);
// A zeroed block of pages (a SCSI command's quarter megabyte): fresh pages, which the system
// hands out zeroed so that only the pages a request touches cost anything, or the block given
// back last, zeroed again. Null when it cannot be had; freed with storage_free_pages, its size
// and how many of its first bytes may have been written (the rest is still zero).
void* storage_alloc_pages(std::size_t size);
void storage_free_pages(void* p, std::size_t size, std::size_t written);
void storage_free(void* p);

// Tests: the allocation after `successes` more successful ones fails, and every one after it
// while `sticky`; a negative value switches failures off.
void set_allocation_failure(long successes, bool sticky = false);

}  // namespace skelder::storage
