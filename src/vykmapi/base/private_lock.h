#pragma once
// The semaphore of the library lock, kept in this process. The lock is a private set that only
// the threads of this process use, so its one value and this process's undo amount are kept
// here and taken and given under a mutex, without a system call. Each operation answers as
// semop(2) would on the set: EAGAIN for a taken lock asked without waiting, ERANGE past the
// bounds of a semaphore or of its undo amount, EIDRM for a waiter whose set is removed. The set
// itself is still made and removed by the system (sem_lock.cpp), so a set that cannot be made
// fails the library start as before.

// Keeps the semaphore of the private set `set`, now at `value`.
void KeepPrivateLock(int set, int value);
// Stops keeping it: its waiters are answered EIDRM, and later operations go to the system.
void ForgetPrivateLock(int set);
// Adds `value` (not 0) to the kept semaphore of `set`, waiting while it would fall below 0
// unless `flags` has IPC_NOWAIT, with the undo amount kept when `flags` has SEM_UNDO. False
// when `set` is not kept here; else true with *result 0, or -1 and errno as semop(2) sets it.
bool OperatePrivateLock(int set, int value, int flags, int* result);
