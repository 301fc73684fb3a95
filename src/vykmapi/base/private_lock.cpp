#include "vykmapi/base/private_lock.h"

#include <sys/ipc.h>
#include <sys/sem.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

namespace {

// The system's bounds of a semaphore value and of a process's undo amount.
constexpr int kValueMax = 32767;
constexpr int kUndoMax = 32767;
constexpr int kUndoMin = -kUndoMax - 1;

struct Kept {
  int set;
  int value;
  int undo;  // what the system would add back when the process ends
};

// The first id of a lock: below -1, the "no lock" id.
constexpr int kFirstId = -2;

struct KeptLocks {
  std::mutex mutex;
  int next_id = kFirstId;
  std::condition_variable changed;
  int waiting = 0;  // operations waiting on `changed` for a value to rise
  std::vector<Kept> locks;

  Kept* Find(int set) {
    for (Kept& k : locks) {
      if (k.set == set) return &k;
    }
    return nullptr;
  }
};

// Never destroyed: an entry may run while the process ends.
KeptLocks& TheLocks() {
  static KeptLocks* locks = new KeptLocks;
  return *locks;
}

}  // namespace

int NewPrivateLock(int value) {
  KeptLocks& kept = TheLocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  // A removed lock's id is not given again while the process lives: a late operation on it
  // finds no lock.
  const int set = kept.next_id;
  kept.next_id = set == std::numeric_limits<int>::min() ? kFirstId : set - 1;
  kept.locks.push_back({set, value, 0});
  return set;
}

bool ForgetPrivateLock(int set) {
  KeptLocks& kept = TheLocks();
  std::lock_guard<std::mutex> hold(kept.mutex);
  const auto it = std::remove_if(kept.locks.begin(), kept.locks.end(), [set](const Kept& k) { return k.set == set; });
  const bool found = it != kept.locks.end();
  kept.locks.erase(it, kept.locks.end());
  kept.changed.notify_all();
  return found;
}

namespace {

// The rest of an operation on `k` once its value may take `value`: the bounds, the undo amount
// and the waking of waiters.
inline bool Apply(KeptLocks& kept, Kept& k, int value, int flags, int* result) {
  if (k.value + value > kValueMax) {
    errno = ERANGE;
    return true;
  }
  if ((flags & SEM_UNDO) != 0) {
    const int undo = k.undo - value;
    if (undo < kUndoMin || undo > kUndoMax) {
      errno = ERANGE;
      return true;
    }
    k.undo = undo;
  }
  k.value += value;
  if (value > 0 && kept.waiting != 0) kept.changed.notify_all();
  *result = 0;
  return true;
}

// An operation that would take the value below 0: it fails at once with IPC_NOWAIT, else waits
// for a rise (or the lock's removal). Out of the usual path, which does not wait.
[[gnu::noinline]] bool WaitThenApply(KeptLocks& kept, std::unique_lock<std::mutex>& hold, int set, int value,
                                     int flags, int* result) {
  Kept* k = kept.Find(set);
  while (k->value + value < 0) {
    if ((flags & IPC_NOWAIT) != 0) {
      errno = EAGAIN;
      return true;
    }
    ++kept.waiting;
    kept.changed.wait(hold);
    --kept.waiting;
    k = kept.Find(set);
    if (k == nullptr) {
      errno = EIDRM;
      return true;
    }
  }
  return Apply(kept, *k, value, flags, result);
}

}  // namespace

bool OperatePrivateLock(int set, int value, int flags, int* result) {
  KeptLocks& kept = TheLocks();
  std::unique_lock<std::mutex> hold(kept.mutex);
  Kept* k = kept.Find(set);
  if (k == nullptr) return false;
  *result = -1;
  if (k->value + value < 0) return WaitThenApply(kept, hold, set, value, flags, result);
  return Apply(kept, *k, value, flags, result);
}
