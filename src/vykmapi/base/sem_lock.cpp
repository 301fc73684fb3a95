#include "vykmapi/base/sem_lock.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <initializer_list>

#include "platform/shared_objects.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/private_lock.h"

namespace {

constexpr unsigned short kLockSem = 0;
constexpr unsigned short kUserSem = 1;
constexpr unsigned short kCreateSem = 2;

int Op(int set, std::initializer_list<sembuf> ops) {
  sembuf list[4];
  std::size_t n = 0;
  for (const sembuf& op : ops) list[n++] = op;
  return ::semop(set, list, n);
}

// Gives the creation lock back.
int ReleaseCreation(int set) { return Op(set, {{kCreateSem, -1, SEM_UNDO}}); }

}  // namespace

int SemOperation(int set, int value, int flags) {
  if (value == 0) {
    MapiDebugPrint(kLogError, "SemOperation() can't have value == 0");
    return 0;
  }
  // The library lock's semaphore is kept in this process; every other set is the system's.
  int result = 0;
  if (!OperatePrivateLock(set, value, flags | SEM_UNDO, &result)) {
    sembuf op{kLockSem, static_cast<short>(value), static_cast<short>(flags | SEM_UNDO)};
    result = ::semop(set, &op, 1);
  }
  if (result < 0) {
    MapiDebugPrint(kLogError, "SemOperation() sem_op() failed! %s", std::strerror(errno));
    return 0;
  }
  return 1;
}

int SemWait(int set, int flags) { return SemOperation(set, -1, flags); }

int SemTimedOperation(int set, int value, unsigned wait_ms) {
  if (value == 0) {
    MapiDebugPrint(kLogError, "SemOperation() can't have value == 0");
    return 0;
  }
  sembuf op{kLockSem, static_cast<short>(value), static_cast<short>(SEM_UNDO | (wait_ms == 0 ? IPC_NOWAIT : 0))};
  int result = 0;
  if (wait_ms == 0) {
    result = ::semop(set, &op, 1);
  } else {
    // A signal cuts a wait short; the wait goes on for what is left of the bound.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
      if (left <= 0) {
        errno = EAGAIN;
        result = -1;
        break;
      }
      const timespec bound{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
      result = ::semtimedop(set, &op, 1, &bound);
      if (result == 0 || errno != EINTR) break;
    }
  }
  if (result < 0) {
    MapiDebugPrint(kLogError, "SemOperation() sem_op() failed! %s", std::strerror(errno));
    return 0;
  }
  return 1;
}

namespace {

bool IsKey(key_t key) { return key != 0 && key != static_cast<key_t>(-1); }

// SemCreate after the key's test: the set of `key` made or joined, this process counted as its
// user. `made` is a set of the key this call has made already (else -1).
int Enter(key_t key, int initial, int made) {
  int set = made;
  for (;;) {
    // Made private to this user with its first values (the lock's initial value, the user
    // counter at its base), or joined only when this user made it and nobody else can reach it.
    if (set < 0) {
      set = skelder::platform::JoinSemSet(key, 3, {static_cast<short>(initial), static_cast<short>(kSemUserBase)});
    }
    if (set < 0) {
      const int error = errno;
      MapiDebugPrint(kLogError, "SemCreate() semget() failed! %s", std::strerror(error));
      errno = error;
      return -1;
    }
    if (Op(set, {{kCreateSem, 0, 0}, {kCreateSem, 1, SEM_UNDO}}) == 0) break;
    if (errno == EINVAL || errno == EIDRM) {  // removed by its last user since the join
      set = -1;
      continue;
    }
    MapiDebugPrint(kLogError, "SemCreate() semop() lock failed! %d", errno);
    return -1;
  }
  int users = ::semctl(set, kUserSem, GETVAL);
  if (users < 0) {
    MapiDebugPrint(kLogError, "SemCreate() semctl() GETVAL failed! %s", std::strerror(errno));
    ReleaseCreation(set);
    return -1;
  }
  if (users == 0) {
    if (::semctl(set, kLockSem, SETVAL, initial) < 0) {
      MapiDebugPrint(kLogError, "SemCreate() semctl() SETVAL[0] failed! %s", std::strerror(errno));
      ReleaseCreation(set);
      return -1;
    }
    if (::semctl(set, kUserSem, SETVAL, kSemUserBase) < 0) {
      MapiDebugPrint(kLogError, "SemCreate() semctl() SETVAL[1] failed! %s", std::strerror(errno));
      ReleaseCreation(set);
      return -1;
    }
  }
  if (Op(set, {{kUserSem, -1, SEM_UNDO}, {kCreateSem, -1, SEM_UNDO}}) < 0) {
    MapiDebugPrint(kLogError, "SemCreate() semop() can't endcreate! %s", std::strerror(errno));
    return -1;
  }
  return set;
}

// SemClose after its first step (the creation lock taken, this process no longer counted).
int Leave(int set) {
  int users = ::semctl(set, kUserSem, GETVAL);
  if (users < 0) {
    MapiDebugPrint(kLogError, "SemClose() semctl() can't GETVAL! %s", std::strerror(errno));
    ReleaseCreation(set);
    return 0;
  }
  if (users > kSemUserBase) {
    MapiDebugPrint(kLogError, "SemClose() sem[1] > %u", static_cast<unsigned>(kSemUserBase));
    ReleaseCreation(set);
    return 0;
  }
  if (users == kSemUserBase) return SemRemove(set);
  if (ReleaseCreation(set) < 0) {
    MapiDebugPrint(kLogError, "SemClose() semop() can't unlock! %s", std::strerror(errno));
    return 0;
  }
  return 1;
}

}  // namespace

int SemCreate(key_t key, int initial) {
  if (!IsKey(key)) return -1;
  return Enter(key, initial, -1);
}

int SemCreateAndWait(key_t key, int initial, unsigned wait_ms, int* waited, int amount) {
  *waited = 0;
  if (!IsKey(key)) return -1;
  int made = -1;
  if (initial >= amount && amount >= 1) {
    // A new set: its first values, this process counted and the lock taken in one semop, which
    // cannot wait (the lock was just given `initial`). Any failure takes the steps one by one.
    bool stepped = false;
    made = skelder::platform::CreateSemSet(
        key, 3, {static_cast<short>(initial), static_cast<short>(kSemUserBase)},
        {{kLockSem, static_cast<short>(-amount), IPC_NOWAIT | SEM_UNDO}, {kUserSem, -1, SEM_UNDO}}, &stepped);
    if (made >= 0 && stepped) {
      *waited = 1;
      return made;
    }
  }
  const int set = Enter(key, initial, made);
  if (set < 0) return -1;
  *waited = SemTimedOperation(set, -amount, wait_ms);
  return set;
}

int SemOpen(key_t key) {
  if (!IsKey(key)) return -1;
  int set = ::semget(key, 3, 0);
  if (set < 0) {
    MapiDebugPrint(kLogError, "SemOpen() semget() failed! %s", std::strerror(errno));
    return -1;
  }
  if (!skelder::platform::SemSetIsTrusted(set, "SemOpen()")) {
    MapiDebugPrint(kLogError, "SemOpen() set refused! %s", std::strerror(errno));
    return -1;
  }
  if (Op(set, {{kUserSem, -1, SEM_UNDO}}) < 0) {
    MapiDebugPrint(kLogError, "SemOpen() semop() open failed! %s", std::strerror(errno));
    return -1;
  }
  return set;
}

int SemClose(int set) {
  if (Op(set, {{kCreateSem, 0, 0}, {kCreateSem, 1, SEM_UNDO}, {kUserSem, 1, SEM_UNDO}}) < 0) {
    MapiDebugPrint(kLogError, "SemClose() semop() can't close! %s", std::strerror(errno));
    return 0;
  }
  return Leave(set);
}

int SemPostAndClose(int set, int amount) {
  // The lock given back in the semop that begins the close; when that fails, nothing changed,
  // and the two steps are taken one by one.
  if (Op(set, {{kLockSem, static_cast<short>(amount), SEM_UNDO},
               {kCreateSem, 0, 0},
               {kCreateSem, 1, SEM_UNDO},
               {kUserSem, 1, SEM_UNDO}}) == 0) {
    return Leave(set);
  }
  SemOperation(set, amount, 0);
  return SemClose(set);
}

int SemRemove(int set) {
  if (::semctl(set, 0, IPC_RMID) < 0) {
    MapiDebugPrint(kLogError, "SemRemove() semctl() IPC_RMID failed! %s", std::strerror(errno));
    return 0;
  }
  return 1;
}

int LockCreate(key_t key, int flags) {
  // The library's own lock serialises the threads of this process only: it is held here, with
  // an id that no system set has, and no set of the system is made for it, so that a process
  // that ends without removing it (killed, or never closing the library) leaves nothing behind.
  if (key == IPC_PRIVATE) return NewPrivateLock(1);
  // A named one is joined by the shared-set rule (with IPC_EXCL only a set this call makes).
  bool created = true;
  int set = skelder::platform::JoinSemSet(key, 1, {1}, &created);
  if (set >= 0 && !created && (flags & IPC_EXCL) != 0) {
    set = -1;
    errno = EEXIST;
  }
  if (set < 0) {
    MapiDebugPrint(kLogError, "LockCreate() semget() failed! %s", std::strerror(errno));
    return -1;
  }
  if (::semctl(set, kLockSem, SETVAL, 1) < 0) {
    MapiDebugPrint(kLogError, "LockCreate() semctl() SETVAL failed! %s", std::strerror(errno));
    ::semctl(set, 0, IPC_RMID);  // a set that cannot be used is not left behind
    return -1;
  }
  return set;
}

void LockAcquire(int set) { SemOperation(set, -1, 0); }

int LockRelease(int set) { return SemOperation(set, 1, 0); }

int LockRemove(int set) {
  // The library lock is forgotten here; its waiters are let go with EIDRM.
  if (ForgetPrivateLock(set)) return 1;
  if (::semctl(set, 0, IPC_RMID) < 0) {
    MapiDebugPrint(kLogError, "LockRemove() semctl() IPC_RMID failed! %s", std::strerror(errno));
    return 0;
  }
  return 1;
}

int LockClose(int set) {
  if (SemWait(set, 0) == 0) {
    MapiDebugPrint(kLogError, "LockClose() SemWait() failed!");
    return 0;
  }
  return LockRemove(set);
}
