#pragma once
// A counting semaphore kept in a 96-byte file that every process using it maps shared: a
// process-shared mutex and condition variable, the count, and the descriptor number of the
// creating open. Paths are host paths (below the host root).

#include <pthread.h>

#include <cstdint>

struct FileSemaphore {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  uint32_t count;
  uint32_t descriptor;
};
static_assert(sizeof(FileSemaphore) == 96, "the semaphore file holds 96 bytes");

// Creates the file (mode 0600) and sets the semaphore up with a count of 1; an existing file is
// mapped as it is. Progress goes to standard output, failures to standard error. Null when the
// file cannot be opened or mapped.
FileSemaphore* semaphore_create(const char* path);
// Maps an existing semaphore file; null when it cannot be opened or mapped.
FileSemaphore* semaphore_open(const char* path);
// 0 or the POSIX error.
int semaphore_post(FileSemaphore* semaphore);
// Waits while the count is 0, then takes one; 0 or the POSIX error.
int semaphore_wait(FileSemaphore* semaphore);
// Unmaps the semaphore and, when `name` is given, removes that file.
int semaphore_close(FileSemaphore* semaphore, const char* name);
