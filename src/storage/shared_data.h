#pragma once
// The shared data file that every process loading the library maps: eight library-instance
// slots, each a flag word and an event queue, guarded by the database semaphore. Each loading
// process claims a slot; the last one to unload removes the file and the semaphore.

#include <cstddef>

#include "storage/types.h"

namespace skelder::storage {

// Flag word bits of a slot: kSlotInUse marks it claimed; kSlotActive is set and cleared with it.
inline constexpr u32 kSlotInUse = 4;
inline constexpr u32 kSlotActive = 1;
inline constexpr unsigned kSlotCount = 8;
inline constexpr u8 kNoSlot = 0xFF;

// A slot's event queue; nothing produces or consumes events, the queue is zeroed on claim.
struct __attribute__((packed)) event_queue {
  u32 eventbuf[1024];
  u16 q_head;
  u16 q_tail;
  u8 rsvd[16];
};
static_assert(sizeof(event_queue) == 4116);

struct __attribute__((packed)) shared_db {
  u32 libinst_flags[kSlotCount];
  event_queue hbaptevq[kSlotCount];
  u8 reserved[130880];
};
inline constexpr std::size_t kSharedDataSize = 0x28000;  // 163,840 bytes
static_assert(sizeof(shared_db) == kSharedDataSize);

// Process state: the mapping (null when not mapped), the file descriptor (-1), the database
// semaphore (-1) and the claimed slot (kNoSlot before any claim).
shared_db* shared_data();
int shm_fildes();
int db_sem_id();
u8 library_instance();
// The library counts as set up when all three of semaphore, descriptor and mapping exist.
bool shared_data_ready();

// Opens or makes the file, maps it and claims a slot, under the database semaphore; 0 success,
// 1 failure. *ret_handle: the descriptor (0 on failure).
u32 open_database(int* ret_handle);
// Gives the slot back, unmaps and closes the file; the last user removes the file and the
// semaphore. Always 0; the argument is not used.
u32 close_database(int fildes);

// The number of processes that have the shared data file mapped (this one included), at most
// 255; 0 when the process table cannot be read. With `enough` above 0 the count stops there: for
// a caller that tells only the counts below it apart, while the log writes no error lines (the
// walk would log the process lists it refuses).
u8 get_total_libinst_count(unsigned enough = 0);

// Tests: a hook run at two points inside the guarded sections, while the database semaphore is
// held: before open_database claims a slot, and before close_database counts the users.
enum class GuardPoint { kBeforeClaim, kBeforeCount };
void set_guard_hook(void (*hook)(GuardPoint point));

}  // namespace skelder::storage
