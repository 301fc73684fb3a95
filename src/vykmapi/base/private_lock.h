#pragma once
// The library lock, kept in this process. The lock serialises the threads of this process only,
// so its one semaphore value and this process's undo amount are kept here and taken and given
// under a mutex, without a system call or a set of the system: a process that ends without
// removing it leaves nothing behind. Its id is negative, below -1, so that it is never the id of
// a set of the system (which is never negative) nor the "no lock" -1. Each operation answers as
// semop(2) would on a set of its own: EAGAIN for a taken lock asked without waiting, ERANGE past
// the bounds of a semaphore or of its undo amount, EIDRM for a waiter whose lock is removed; an
// id that is not (or no longer) kept here goes to the system, which answers EINVAL for it.

// A new lock with its semaphore at `value`: its id.
int NewPrivateLock(int value);
// Stops keeping the lock `set`: its waiters are answered EIDRM. False when it is not kept here.
bool ForgetPrivateLock(int set);
// Adds `value` (not 0) to the kept semaphore of `set`, waiting while it would fall below 0
// unless `flags` has IPC_NOWAIT, with the undo amount kept when `flags` has SEM_UNDO. False
// when `set` is not kept here; else true with *result 0, or -1 and errno as semop(2) sets it.
bool OperatePrivateLock(int set, int value, int flags, int* result);
