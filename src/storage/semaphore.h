#pragma once
// The libraries' lock over a System V semaphore set (sem_set.h): a failed wait or signal is
// reported as a warning at the error level of the log and the caller goes on. The debug log takes
// its own semaphore through sem_set.h and reports its failures straight to standard error, never
// through the log, which would wait on the same semaphore again.

#include "storage/sem_set.h"

namespace skelder::storage {

// Take and give back the lock; the result of semop (0 or -1).
int sem_wait(int sem_id);
int sem_signal(int sem_id);

}  // namespace skelder::storage
