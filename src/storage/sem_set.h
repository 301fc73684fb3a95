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
//
// Nothing here reports a failure: the logged lock (semaphore.h) and the debug log's own lock
// report each in their way.

#include <sys/types.h>

namespace skelder::storage {

// The identifier of the set for the key, made and initialised when it does not exist; -1 on
// failure (errno set: EPERM for a set another user made, owns or can reach).
int sem_get(key_t key);

// One wait (delta -1) or signal (delta 1) with SEM_UNDO; the result of semop (0 or -1).
int sem_operate(int sem_id, short delta);

// The number of processes waiting on the set; 0 when it cannot be read.
int sem_waiters(int sem_id);
// Removes the set; the result of semctl.
int sem_remove(int sem_id);

}  // namespace skelder::storage
