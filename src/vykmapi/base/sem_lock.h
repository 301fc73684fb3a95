#pragma once
// System V semaphores of the library: the library lock (one private semaphore serialising the
// threads of this process, its value kept in the process: private_lock.h) and counted sets (three semaphores named by a key, shared between
// processes, removed by the last user). Sets are made and joined by the shared-set rule of
// platform/shared_objects.h: created for their owner only, joined only when this user made them
// and nobody else can reach them. Every failure is logged at level 4.

#include <sys/types.h>

// Counted sets: semaphore 0 the lock, 1 the user counter (32000 when no user is left),
// 2 the creation lock.
inline constexpr int kSemUserBase = 32000;
inline constexpr int kSemPermissions = 0600;

// The counted set of `key`, made or joined; -1 on failure, with errno EPERM when a set at the
// key was refused (another user's, or open to others: final, not worth another try).
int SemCreate(key_t key, int initial);
// SemCreate(key, initial) and then SemWait(set, flags) on the set: SemCreate's result, with
// SemWait's in *waited (0 when no set). A set this call makes is made, joined and taken in its
// first semop, before any other process can join it.
int SemCreateAndWait(key_t key, int initial, int flags, int* waited);
int SemOpen(key_t key);
int SemClose(int set);
// SemOperation(set, 1, 0) and then SemClose(set): SemClose's result. Both changes of the set
// are made in one semop where they can be.
int SemPostAndClose(int set);
int SemRemove(int set);
int SemOperation(int set, int value, int flags);
int SemWait(int set, int flags);

int LockCreate(key_t key, int flags);
void LockAcquire(int set);
int LockRelease(int set);
int LockRemove(int set);
int LockClose(int set);
