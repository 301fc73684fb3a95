#pragma once
// The libraries' System V semaphore sets: one semaphore each, mode 0600, used as a lock (1 free,
// 0 held); every wait and signal carries SEM_UNDO, so the kernel gives back a lock that a dying
// process holds.
//
// A set under a fixed key is made and adopted by the shared-set rule (platform/shared_objects.h):
// made by exactly one process (IPC_CREAT | IPC_EXCL), which alone gives it its first value;
// every other process adopts it only when this user made and owns it and nobody else can reach
// it, and waits until its maker has initialised it, so two processes starting together cannot
// both enter the guarded section. A set whose maker died first is made again.

#include <sys/types.h>

namespace skelder::storage {

// The identifier of the set for the key, made and initialised when it does not exist; -1 on
// failure (errno set: EPERM for a set another user made, owns or can reach).
int sem_get(key_t key);

// Take and give back the lock; the result of semop (0 or -1). A failure is reported as a warning
// at the error level of the log and the caller goes on.
int sem_wait(int sem_id);
int sem_signal(int sem_id);

// The same for the log's own semaphore: a failure is written straight to standard error, never
// through the log, which would wait on the same semaphore again.
int sem_wait_unlogged(int sem_id);
int sem_signal_unlogged(int sem_id);

// The number of processes waiting on the set; 0 when it cannot be read.
int sem_waiters(int sem_id);
// Removes the set; the result of semctl.
int sem_remove(int sem_id);

}  // namespace skelder::storage
