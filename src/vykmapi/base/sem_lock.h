#pragma once
// Semaphores of the library: the library lock (one semaphore serialising the threads of this
// process, kept in the process without a set of the system: private_lock.h) and counted System V
// sets (three semaphores named by a key, shared between processes, removed by the last user).
// Sets are made and joined by the shared-set rule of platform/shared_objects.h: created for their
// owner only, joined only when this user made them and nobody else can reach them. Every failure
// is logged at level 4.

#include <sys/types.h>

// Counted sets: semaphore 0 the lock, 1 the user counter (32000 when no user is left),
// 2 the creation lock.
inline constexpr int kSemUserBase = 32000;
inline constexpr int kSemPermissions = 0600;

// The counted set of `key`, made or joined; -1 on failure, with errno EPERM when a set at the
// key was refused (another user's, or open to others: final, not worth another try).
int SemCreate(key_t key, int initial);
// SemCreate(key, initial) and then SemTimedOperation(set, -amount, wait_ms) on the set:
// SemCreate's result, with the operation's in *waited (0 when no set). A set this call makes is
// made, joined and taken in its first semop, before any other process can join it.
int SemCreateAndWait(key_t key, int initial, unsigned wait_ms, int* waited, int amount = 1);
int SemOpen(key_t key);
int SemClose(int set);
// SemOperation(set, amount, 0) and then SemClose(set): SemClose's result. Both changes of the set
// are made in one semop where they can be.
int SemPostAndClose(int set, int amount = 1);
int SemRemove(int set);
int SemOperation(int set, int value, int flags);
int SemWait(int set, int flags);
// SemOperation(set, value, 0) on a set of the system (not the library lock) that waits at most
// `wait_ms` milliseconds, in the set's own queue (semtimedop), when the lock is taken; 0 waits
// not at all, as IPC_NOWAIT. A wait that runs out fails with EAGAIN, as a lock taken without
// waiting does, and logs the same line.
int SemTimedOperation(int set, int value, unsigned wait_ms);

int LockCreate(key_t key, int flags);
void LockAcquire(int set);
int LockRelease(int set);
int LockRemove(int set);
int LockClose(int set);
