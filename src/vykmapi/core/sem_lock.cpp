#include "vykmapi/core/sem_lock.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/shared_objects.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/core/private_lock.h"

namespace {

constexpr unsigned short kLockSem = 0;
constexpr unsigned short kUserSem = 1;
constexpr unsigned short kCreateSem = 2;

int Op(int set, std::initializer_list<sembuf> ops) {
  sembuf list[3];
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

int SemCreate(key_t key, int initial) {
  if (key == 0 || key == static_cast<key_t>(-1)) return -1;
  int set = -1;
  for (;;) {
    // Made private to this user with its first values (the lock's initial value, the user
    // counter at its base), or joined only when this user made it and nobody else can reach it.
    set = skelder::platform::JoinSemSet(key, 3, {static_cast<short>(initial), static_cast<short>(kSemUserBase)});
    if (set < 0) {
      const int error = errno;
      MapiDebugPrint(kLogError, "SemCreate() semget() failed! %s", std::strerror(error));
      errno = error;
      return -1;
    }
    if (Op(set, {{kCreateSem, 0, 0}, {kCreateSem, 1, SEM_UNDO}}) == 0) break;
    if (errno == EINVAL || errno == EIDRM) continue;  // removed by its last user since the join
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

int SemOpen(key_t key) {
  if (key == 0 || key == static_cast<key_t>(-1)) return -1;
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

int SemRemove(int set) {
  if (::semctl(set, 0, IPC_RMID) < 0) {
    MapiDebugPrint(kLogError, "SemRemove() semctl() IPC_RMID failed! %s", std::strerror(errno));
    return 0;
  }
  return 1;
}

int LockCreate(key_t key, int flags) {
  // The library's own lock is a new private set; a named one is joined by the shared-set rule
  // (with IPC_EXCL only a set this call makes).
  bool created = true;
  int set = key == IPC_PRIVATE ? skelder::platform::CreatePrivateSemSet(1, {1})
                               : skelder::platform::JoinSemSet(key, 1, {1}, &created);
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
  // Nobody but this process's threads can reach a private set: its semaphore is kept here.
  if (key == IPC_PRIVATE) KeepPrivateLock(set, 1);
  return set;
}

void LockAcquire(int set) { SemOperation(set, -1, 0); }

int LockRelease(int set) { return SemOperation(set, 1, 0); }

int LockRemove(int set) {
  const int removed = ::semctl(set, 0, IPC_RMID);
  const int error = errno;
  if (removed == 0 || error == EINVAL || error == EIDRM) ForgetPrivateLock(set);  // the set is gone
  errno = error;
  if (removed < 0) {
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
